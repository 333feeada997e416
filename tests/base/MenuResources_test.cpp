/*
 * Checks the static menu tables of the menus namespace: the two menu bars, the context menus, the
 * accelerator table, the toolbar sequence, status and tooltip strings, help links, and the text
 * helpers for recent files and user tags. The helpers in the anonymous namespace flatten a menu
 * tree. Commands gives (id, text) pairs depth-first, Texts lists one popup level without
 * separators, and TopPopup finds an entry by its exact text. kAllMenus pairs each menu accessor
 * with a label, so the structural tests loop over every menu the same way and name the menu in
 * their failure messages.
 */
#include "base/MenuResources.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

using menus::MenuEntry;

namespace {

// Command entries of a menu, depth-first, as (id, text).
void CollectCommands(const std::vector<MenuEntry>& menu, std::vector<std::pair<int, std::string>>& out)
{
    for (const MenuEntry& e : menu) {
        if (e.separator) continue;
        // Only entries with a non-zero id count as commands. A sub-popup has id 0 and adds no
        // pair, but it is still recursed into on the next line, so its commands follow the entries
        // before it in tree order.
        if (e.id != 0) out.emplace_back(e.id, e.text);
        CollectCommands(e.popup, out);
    }
}

// Returns a fresh vector on each call. Comparing two results therefore compares both the ids and
// the depth-first order.
std::vector<std::pair<int, std::string>> Commands(const std::vector<MenuEntry>& menu)
{
    std::vector<std::pair<int, std::string>> out;
    CollectCommands(menu, out);
    return out;
}

// The items of one popup level as the user reads them: texts of commands and
// sub-popups in order, separators left out.
std::vector<std::string> Texts(const std::vector<MenuEntry>& popup)
{
    std::vector<std::string> out;
    for (const MenuEntry& e : popup)
        if (!e.separator) out.push_back(e.text);
    return out;
}

// Matches the text exactly, with the ampersand access-key marker, and the first match wins. On no
// match it records a non-fatal failure and returns a default-constructed static entry instead of a
// dangling reference, so the caller can keep going.
const MenuEntry& TopPopup(const std::vector<MenuEntry>& bar, const std::string& title)
{
    for (const MenuEntry& e : bar)
        if (e.text == title) return e;
    ADD_FAILURE() << "no popup " << title;
    static const MenuEntry none;
    return none;
}

// The function-pointer member fits accessors that return a const reference to a menu vector. The
// name is only used in failure messages.
struct NamedMenu {
    const char* name;
    const std::vector<MenuEntry>& (*menu)();
};
// Every menu that the id, uniqueness, well-formedness and string tests below walk. A menu added
// here is checked by all of them at once.
const NamedMenu kAllMenus[] = {
    {"128", menus::MenuBar128},
    {"129", menus::MenuBar129},
    {"180", menus::EditorContextMenu180},
    {"154", menus::FtpLocalContextMenu154},
    {"155", menus::FtpRemoteContextMenu155},
    {"131", menus::ToolbarContextMenu131},
};

} // namespace

// Top-level texts must match in order, access-key markers included. Separators on a bar are
// ignored by Texts.
TEST(MenuResources, MenuBarsHaveTheirPopupsInOrder)
{
    EXPECT_EQ(Texts(menus::MenuBar128()),
              (std::vector<std::string>{"ﾌｧｲﾙ(&F)", "FTP(&P)", "表示(&V)", "ﾍﾙﾌﾟ(&H)"}));
    EXPECT_EQ(Texts(menus::MenuBar129()),
              (std::vector<std::string>{"ﾌｧｲﾙ(&F)", "編集(&E)", "書式(&O)", "挿入(&I)", "FTP(&P)", "ツール(&T)",
                                        "表示(&V)", "ｳｨﾝﾄﾞｳ(&W)", "ﾍﾙﾌﾟ(&H)"}));
}

// Each case names a bar and one of its top popups. Only that popup's direct children are compared,
// so the titles of its sub-popups are checked but not what the sub-popups hold.
TEST(MenuResources, PopupsKeepTheirOrderAndTexts)
{
    const auto& m128 = menus::MenuBar128();
    const auto& m129 = menus::MenuBar129();
    struct Case {
        const std::vector<MenuEntry>* bar;
        const char* popup;
        std::vector<std::string> texts;
    } cases[] = {
        {&m128, "ﾌｧｲﾙ(&F)", {"新規作成(&N)\tCtrl+N", "開く(&O)...\tCtrl+O", "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"}},
        {&m129,
         "ﾌｧｲﾙ(&F)",
         {"新規作成(&N)\tCtrl+N", "開く(&O)...\tCtrl+O", "閉じる(&C)", "上書き保存(&S)\tCtrl+S",
          "名前を付けて保存(&A)...", "全て保存(&L)", "SJISで再読み込み(&R)", "最近使ったファイル(&E)",
          "保存時の文字コード(&Z)", "保存時の改行コード(&B)", "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"}},
        {&m129,
         "編集(&E)",
         {"元に戻す(&U)\tCtrl+Z", "やり直し(&R)\tCtrl+Y", "切り取り(&T)\tCtrl+X", "ｺﾋﾟｰ(&C)\tCtrl+C",
          "貼り付け(&P)\tCtrl+V", "削除(&L)\tDelete", "全て選択(&A)\tCtrl+A", "HTMLに変換して貼り付け(&M)",
          "検索(&F)", "置換(&H)", "指定行へジャンプ(&J)", "次の不正なバイトへ(&B)\tF8", "文字種の変換(&K)",
          "しおりを設定(&S)", "しおりへ移動(&V)"}},
        {&m128,
         "表示(&V)",
         {"新規ウィンドウの作成モード(&W)", "ウィンドの外観を変更する(&G)", "ﾂｰﾙ ﾊﾞｰ(&T)", "ｽﾃｰﾀｽ ﾊﾞｰ(&S)"}},
        {&m129,
         "表示(&V)",
         {"新規ウィンドウの作成モード(&W)", "ウィンドの外観を変更する(&G)", "ﾂｰﾙ ﾊﾞｰ(&T)", "ｽﾃｰﾀｽ ﾊﾞｰ(&S)",
          "現在のウィンドウを変更する(&N)", "フォルダツリー(&I)", "オフライン処理(&Z)", "総合オプション(&O)",
          "エディタの設定(&E)"}},
        {&m128,
         "FTP(&P)",
         {"接続(&C)", "切断(&D)", "自動判別転送モード(&Z)", "アスキーモード転送モード(&A)",
          "バイナリモード転送モード(&B)", "最新の情報に更新(&R)", "DOT(UNIXの隠しファイル)も表示する(&H)",
          "上書き確認を行なう(U)", "サイトへ公開(&P)...", "詳細表示(&S)", "一覧表示(&I)", "小さなアイコン(&T)", "大きなアイコン(&O)"}},
    };
    // The popup title is streamed after a failure to tell the cases apart. A title that is not
    // found also fails inside TopPopup, and then an empty list is compared.
    for (const Case& c : cases) EXPECT_EQ(Texts(TopPopup(*c.bar, c.popup).popup), c.texts) << c.popup;
}

TEST(MenuResources, SharedPopupsAreTheSameInBothMenuBars)
{
    // Compares the depth-first (id, text) sequences of the popups that both bars carry. A change
    // to one of these popups in one bar must be made in the other too.
    for (const char* title : {"FTP(&P)", "ﾍﾙﾌﾟ(&H)"})
        EXPECT_EQ(Commands(TopPopup(menus::MenuBar128(), title).popup),
                  Commands(TopPopup(menus::MenuBar129(), title).popup))
            << title;
}

TEST(MenuResources, TagMenusCarryTheirIdsAndTexts)
{
    // The numbers here are the resource ids of the menus; the enum must agree with them.
    struct Case {
        int id;
        const char* text129;
        const char* text180;
    } cases[] = {
        {32870, "太字(&B)", "太字(&B)"},
        {32875, "フォントの設定(&F)", "フォントの設定(&F)"},
        {32876, "改行(&B)\tCtrl+Enter", "改行(&B)"},
        {32889, "番号なしリスト(&I)", "番号なしリスト(&S)"},
        {32972, "点滅(&K)", "点滅(&K)"},
        {32981, "見出し6(&6)", "見出し6(&6)"},
        {32888, "&& (F)", "&& (F)"},
        {32887, "\" (&D)", "\" (&D)"},
        {32856, "HTMLに変換して貼り付け(&M)", "HTMLに変換して貼り付け(&M)"},
        {32892, "登録/編集(&T)", "登録/編集(&T)"},
        {32912, "未登録(&J)", "未登録(&J)"},
    };
    for (const Case& c : cases) {
        // Both lookups run over whole menu trees, so the test relies on FindEntry reaching into
        // nested popups.
        const MenuEntry* in129 = menus::FindEntry(menus::MenuBar129(), c.id);
        const MenuEntry* in180 = menus::FindEntry(menus::EditorContextMenu180(), c.id);
        // Stops at the first id that is missing from either menu, so the dereferences below are
        // never of a null pointer.
        ASSERT_TRUE(in129 && in180) << c.id;
        // The bar and the context menu may show different texts for one id. For example, 32876
        // carries the Ctrl+Enter shortcut text only in menu 129.
        EXPECT_EQ(in129->text, c.text129);
        EXPECT_EQ(in180->text, c.text180);
    }
    // The sub-popups of the Format and Insert menus, each in its parent.
    const MenuEntry& format = TopPopup(menus::MenuBar129(), "書式(&O)");
    const MenuEntry& insert = TopPopup(menus::MenuBar129(), "挿入(&I)");
    // These lookups are limited to one sub-popup, which proves the id sits there and not merely
    // somewhere in the bar. The counts 6 and 21 are depth-first command counts, so adding or
    // removing an item there means updating them.
    EXPECT_NE(menus::FindEntry(TopPopup(format.popup, "文字装飾など(&M)").popup, ID_TAG_H1), nullptr);
    EXPECT_NE(menus::FindEntry(TopPopup(insert.popup, "リスト(&S)").popup, ID_TAG_DL), nullptr);
    EXPECT_EQ(Commands(TopPopup(insert.popup, "特殊文字(&K)").popup).size(), 6u);
    EXPECT_EQ(Commands(TopPopup(insert.popup, "ユーザ定義タグ・定型文(&U)").popup).size(), 21u);
}

TEST(MenuResources, EveryIdUsedIsANamedCommandId)
{
    // Every id reached from a menu, the accelerator table, the toolbar or the help links must have
    // a name. A null name means the number is not among the known command ids.
    for (const NamedMenu& m : kAllMenus)
        for (const auto& [id, text] : Commands(m.menu()))
            EXPECT_NE(CommandIdName(id), nullptr) << "menu " << m.name << ": " << id << " " << text;
    for (const menus::Accelerator& a : menus::Accelerators128())
        EXPECT_NE(CommandIdName(a.id), nullptr) << a.id;
    for (int id : menus::Toolbar128()) {
        // Zero in the toolbar sequence marks a separator, not a command.
        if (id == 0) continue;
        EXPECT_NE(CommandIdName(id), nullptr) << id;
    }
    for (const auto& [id, address] : menus::HelpLinks()) EXPECT_NE(CommandIdName(id), nullptr) << address;
}

TEST(MenuResources, CommandIdNumbersAreUnique)
{
    std::set<int> seen;
    // set::insert reports false for a number already seen, and the name of the repeated id is
    // printed.
    for (CommandId id : kAllCommandIds) EXPECT_TRUE(seen.insert(id).second) << CommandIdName(id);
}

TEST(MenuResources, NoIdTwiceInOneMenu)
{
    for (const NamedMenu& m : kAllMenus) {
        std::map<int, int> count;
        // Counts ids across one menu's whole tree. The same id may appear in different menus, such
        // as a bar and a context menu, but never twice within one menu.
        for (const auto& [id, text] : Commands(m.menu())) ++count[id];
        for (const auto& [id, n] : count) EXPECT_EQ(n, 1) << "menu " << m.name << ": " << CommandIdName(id);
    }
}

TEST(MenuResources, MenusAreWellFormed)
{
    // A popup has entries, a command has a text, and a bar never starts or
    // ends a popup nor follows another bar.
    struct Walk {
        static void Check(const std::vector<MenuEntry>& popup, const std::string& where)
        {
            // An ASSERT inside a void helper returns only from this call. An empty popup therefore
            // stops its own checks, while sibling popups and other menus are still walked.
            ASSERT_FALSE(popup.empty()) << where;
            EXPECT_FALSE(popup.front().separator) << where;
            EXPECT_FALSE(popup.back().separator) << where;
            for (std::size_t i = 0; i < popup.size(); ++i) {
                const MenuEntry& e = popup[i];
                if (e.separator) {
                    // A separator carries nothing: no id, no text, no children.
                    EXPECT_TRUE(e.id == 0 && e.text.empty() && e.popup.empty()) << where;
                    if (i > 0) {
                        EXPECT_FALSE(popup[i - 1].separator) << where << " #" << i;
                    }
                    continue;
                }
                EXPECT_FALSE(e.text.empty()) << where << " #" << i;
                // Exactly one of these holds: a command has a non-zero id and no children, or a
                // sub-popup has id 0 and children. An entry with id 0 and an empty popup fails
                // here.
                EXPECT_TRUE((e.id == 0) != e.popup.empty()) << where << " " << e.text;
                // The breadcrumb grows as the walk goes down, for example "129 > title >
                // subtitle", so a failure names its full path.
                if (e.id == 0) Check(e.popup, where + " > " + e.text);
            }
        }
    };
    for (const NamedMenu& m : kAllMenus) Walk::Check(m.menu(), m.name);
}

TEST(MenuResources, PerPageAndNewPageEntriesShareTextsButNotIds)
{
    struct Case {
        int newPage;
        int page;
    } cases[] = {
        {ID_NEWWIN_ENGINE_IE, ID_PAGE_ENGINE_IE},
        {ID_NEWWIN_ENGINE_GECKO, ID_PAGE_ENGINE_GECKO},
        {ID_NEWWIN_REALTIME, ID_PAGE_REALTIME},
        {ID_NEWWIN_ALT_R, ID_PAGE_ALT_R},
    };
    // The current-window popup holds the per-page ids, and the new-window popup holds their
    // counterparts under the same texts.
    const MenuEntry& view = TopPopup(menus::MenuBar129(), "表示(&V)");
    const MenuEntry& current = TopPopup(view.popup, "現在のウィンドウを変更する(&N)");
    for (const Case& c : cases) {
        const MenuEntry* page = menus::FindEntry(current.popup, c.page);
        const MenuEntry* newPage = menus::FindEntry(TopPopup(view.popup, "新規ウィンドウの作成モード(&W)").popup,
                                                    c.newPage);
        ASSERT_TRUE(page && newPage) << c.page;
        EXPECT_EQ(page->text, newPage->text);
        // A new-window id must not leak into the current-window popup.
        EXPECT_EQ(menus::FindEntry(current.popup, c.newPage), nullptr);
    }
}

TEST(MenuResources, AcceleratorsMatchTheTableAndDoNotCollide)
{
    using menus::KeyEnter;
    using menus::KeyF6;
    // key, ctrl, shift, alt, id of accelerator table 128
    const std::vector<std::tuple<int, bool, bool, bool, int>> expected = {
        {'N', true, false, false, 57600}, {'O', true, false, false, 57601}, {'S', true, false, false, 57603},
        {'Z', true, false, false, 57643}, {'Y', true, false, false, 32853}, {'X', true, false, false, 57635},
        {'C', true, false, false, 57634}, {'V', true, false, false, 57637}, {'A', true, false, false, 32855},
        {'F', true, false, false, 32857}, {'H', true, false, false, 32858}, {KeyEnter, true, false, false, 32876},
        {'R', false, false, true, 32982}, {KeyF6, false, false, false, 57680}, {KeyF6, false, true, false, 57681},
        {menus::KeyF8, false, false, false, 33101},
    };
    std::vector<std::tuple<int, bool, bool, bool, int>> actual;
    // keys leaves out the id, so two entries with the same key combination fail even when they
    // point at different commands. F6 and Shift+F6 differ by shift, so both pass.
    std::set<std::tuple<int, bool, bool, bool>> keys;
    for (const menus::Accelerator& a : menus::Accelerators128()) {
        actual.emplace_back(a.key, a.ctrl, a.shift, a.alt, a.id);
        EXPECT_TRUE(keys.emplace(a.key, a.ctrl, a.shift, a.alt).second) << a.id;
    }
    // actual is built in table order and compared whole, so both reordering and extra entries
    // fail.
    EXPECT_EQ(actual, expected);
}

TEST(MenuResources, ToolbarKeepsItsSequenceWithStrings)
{
    const std::vector<int> expected = {57600, 57601, 57603, 0,     57635, 57634, 57637, 0,     57643,
                                       32853, 0,     32876, 32875, 32877, 32878, 32880, 0,     32893,
                                       32894, 0,     32969, 32970, 32971, 0,     57664};
    EXPECT_EQ(menus::Toolbar128(), expected);
    // Zero entries are toolbar separators and are skipped. Each real button needs both a status
    // text and a tooltip.
    for (int id : menus::Toolbar128()) {
        if (id == 0) continue;
        const menus::CommandStrings s = menus::StringsFor(id);
        EXPECT_FALSE(s.status.empty()) << id;
        EXPECT_FALSE(s.tooltip.empty()) << id;
    }
    const menus::CommandStrings fileNew = menus::StringsFor(ID_FILE_NEW);
    EXPECT_EQ(fileNew.status, "新規にﾌｧｲﾙを作成");
    EXPECT_EQ(fileNew.tooltip, "新規ﾌｧｲﾙ");
}

TEST(MenuResources, EveryMenuCommandHasStatusAndTooltip)
{
    for (const NamedMenu& m : kAllMenus)
        for (const auto& [id, text] : Commands(m.menu())) {
            const menus::CommandStrings s = menus::StringsFor(id);
            EXPECT_FALSE(s.status.empty() || s.tooltip.empty()) << text;
            // A status text must be one line, with no newline.
            EXPECT_EQ(s.status.find('\n'), std::string::npos) << text;
        }
    EXPECT_FALSE(menus::StringsFor(ID_PREVIEW_REFRESH).status.empty());
    // An id that StringsFor does not know yields empty status and tooltip rather than a failure.
    const menus::CommandStrings none = menus::StringsFor(12345);
    EXPECT_TRUE(none.status.empty() && none.tooltip.empty());
}

TEST(MenuResources, RecentFileTexts)
{
    struct Case {
        int n;
        const char* path;
        const char* text;
    } cases[] = {
        {1, "", "最近使ったファイルなし(&1)"},
        {5, "", "最近使ったファイルなし(&5)"},
        {1, "/site/a.html", "/site/a.html(&1)"},
        {3, "/サイト/ページ.html", "/サイト/ページ.html(&3)"},
        {2, "/q&a/R&D.html", "/q&&a/R&&D.html(&2)"},  // shown as typed, not as access keys
    };
    // An empty path gives a "none" placeholder that still carries its number. In a real path each
    // & is doubled so it is shown as typed, and only the appended "(&n)" acts as the access key.
    for (const Case& c : cases) EXPECT_EQ(menus::RecentFileMenuText(c.n, c.path), c.text) << c.path;
    // The placeholders in the menu stand where the frame puts these texts.
    const MenuEntry* first = menus::FindEntry(menus::MenuBar129(), ID_FILE_MRU_FILE1);
    ASSERT_NE(first, nullptr);
    // The menu holds placeholder texts in the places the recent-file texts later fill.
    EXPECT_EQ(first->text, "最近使ったファイル1(&1)");
}

TEST(MenuResources, UserTagSuffixes)
{
    const std::pair<int, const char*> cases[] = {
        {1, "(&1)"}, {9, "(&9)"}, {10, "(&0)"}, {11, "(&A)"}, {20, "(&J)"}, {0, ""}, {21, ""},
    };
    // The cases show 1 to 9 map to their digit, 10 to 0, and 11 onward to letters, so 20 is J (A
    // plus 9). 0 and 21 fall outside the range and give an empty suffix.
    for (const auto& [n, suffix] : cases) EXPECT_EQ(menus::UserTagSuffix(n), suffix) << n;
}

TEST(MenuResources, HelpLinksCoverTheHelpCommands)
{
    const auto& links = menus::HelpLinks();
    ASSERT_EQ(links.size(), 6u);
    const MenuEntry& help = TopPopup(menus::MenuBar129(), "ﾍﾙﾌﾟ(&H)");
    for (std::size_t i = 0; i < links.size(); ++i) {
        // The ids must run consecutively from 32948 in table order, each of them present in the
        // help popup.
        EXPECT_EQ(links[i].first, 32948 + int(i));
        EXPECT_NE(menus::FindEntry(help.popup, links[i].first), nullptr) << links[i].first;
        const std::string scheme = i == 0 ? "mailto:" : "https://";
        // rfind with position 0 is a prefix test. The first link must be a mail link, and the
        // others https.
        EXPECT_EQ(links[i].second.rfind(scheme, 0), 0u) << links[i].second;
    }
}

TEST(MenuResources, MenuTextForSearchesAllMenus)
{
    // The lookup searches every menu, context menus included, and gives an empty text for an id
    // that appears in none.
    EXPECT_EQ(menus::MenuTextFor(ID_FILE_SAVE), "上書き保存(&S)\tCtrl+S");
    EXPECT_EQ(menus::MenuTextFor(ID_FTP_REMOTE_CHMOD), "パーミッション[属性]の変更(&P)");
    EXPECT_EQ(menus::MenuTextFor(ID_PREVIEW_REFRESH), "DUMMY");
    EXPECT_EQ(menus::MenuTextFor(ID_NEXT_PANE), "");
}
