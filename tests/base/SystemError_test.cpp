/*
 * Checks that SystemErrorText gives Japanese text for the errors users commonly meet and the C
 * library's text for any other code. It also checks that page loading, atomic saving and preview
 * writing end their failure messages with that same text.
 */
#include "base/SafeFile.h"
#include "base/SystemError.h"
#include "editor/PageText.h"
#include "preview/PreviewFile.h"
#include "support/TempFolder.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(SystemError, ReasonsUsersMeetReadInJapaneseTheRestAsTheSystemSaysThem)
{
    struct Case {
        int err;
        const char* text;
    } cases[] = {
        {ENOENT, "ファイルまたはフォルダが見つかりません。"},
        {EACCES, "アクセスが拒否されました。"},
        {EPERM, "アクセスが拒否されました。"},
        {EISDIR, "ファイルではなくフォルダです。"},
        {ENOSPC, "ディスクの空き容量が足りません。"},
        {EDQUOT, "ディスクの空き容量が足りません。"},
        {EROFS, "読み取り専用のファイルシステムです。"},
    };
    // ENOSPC and EDQUOT share one message, as do EACCES and EPERM.
    for (const Case& c : cases) EXPECT_EQ(SystemErrorText(c.err), c.text) << c.err;
    // Anything else: the C library's text, never empty.
    EXPECT_EQ(SystemErrorText(EIO), std::string(std::strerror(EIO)));
    // An errno no system defines still gives some text.
    EXPECT_FALSE(SystemErrorText(123456).empty());
}

// Every place a system reason reaches a message goes through the one helper.
TEST(SystemError, OpenSaveAndPreviewMessagesEndInTheJapaneseReason)
{
    TempFolder dir;
    std::string text, error;
    // The error text is the reason alone, with nothing else around it.
    EXPECT_FALSE(pagetext::LoadFile(dir.File("missing.html"), text, error));
    EXPECT_EQ(error, "ファイルまたはフォルダが見つかりません。");
    ASSERT_EQ(::mkdir(dir.File("folder.html").c_str(), 0755), 0);
    EXPECT_FALSE(pagetext::LoadFile(dir.File("folder.html"), text, error));
    EXPECT_EQ(error, "ファイルではなくフォルダです。");

    // A path under folders that do not exist fails, and the message must carry the Japanese
    // reason, not the C library's wording.
    const std::string saved = safefile::WriteAtomically(dir.File("no/such/folder/a.html"), "x", std::nullopt);
    EXPECT_NE(saved.find("ファイルまたはフォルダが見つかりません。"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("No such file"), std::string::npos) << saved;

    // The preview writer reports the same reason for a missing folder.
    const std::string preview = preview::WritePreviewFile(dir.File("no/such/Tagview0000.html"), "x");
    EXPECT_NE(preview.find("ファイルまたはフォルダが見つかりません。"), std::string::npos) << preview;
}
