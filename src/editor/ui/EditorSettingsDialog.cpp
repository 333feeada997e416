/*
 * Edits a private copy of the record's editor settings and previews it on a sample editor kept
 * under a fixed editor id in the left half of the dialog. Each accepted colour, check box or font
 * change writes into the copy and then re-applies the whole copy to the sample through
 * ApplyEditorSettings. The record itself changes only when Store runs, which
 * RunEditorSettingsDialog calls after an Accepted result. The sample is created in the constructor
 * and destroyed by EdCtl_Destroy in both done and the destructor.
 */
#include "editor/ui/EditorSettingsDialog.h"

#include "base/Prompt.h"
#include "base/SettingsRecord.h"
#include "controls/ControlMessages.h"
#include "controls/ui/ColourGridPopup.h"
#include "controls/ui/ColourPicker.h"
#include "base/TextCodec.h"
#include "editor/ui/EdCtl.h"
#include "editor/ui/EditorSettingsApply.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

const char* const kEditorSettingsStoredMessage =
    "設定を反映するには『表示』→『現在のウィンドウを変更する』→\n"
    "『「エディタの設定(E)」で変更されたオプションを反映』をクリックして下さい";

namespace {

// The index must follow the Picker enum, because OnPickerNotify subtracts kFirstPickerId from a
// control id to index this table.
constexpr struct {
    const char* caption;
    unsigned EditorSettings::*field;
} kPickerFields[EditorSettingsDialog::kPickerCount] = {
    {"背景色", &EditorSettings::COLBACK},
    {"文字色", &EditorSettings::COLSTR},
    {"タグの色", &EditorSettings::COLTAG},
    {"属性の色", &EditorSettings::COLZOKUSEI},
    {"コメント", &EditorSettings::COLCOMMENT},
    {"特殊文字の色", &EditorSettings::COLSPECIAL},
    {"アンダーライン", &EditorSettings::COLCARET},
    {"予約語：属性", &EditorSettings::COLYOYAKUZOKUSEI},
    {"予約語：タグ", &EditorSettings::COLYOYAKUTAG},
    {"その他全般", &EditorSettings::COLOTHER},
};

// Follows the Check enum order; OnCheck receives the loop index, and kZenkakuSpace picks its
// layout row.
constexpr struct {
    const char* caption;
    int EditorSettings::*field;
} kCheckFields[EditorSettingsDialog::kCheckCount] = {
    {"HTTP://", &EditorSettings::HTTP},        {"HTTPS://", &EditorSettings::HTTPS},
    {"FTP://", &EditorSettings::FTP},          {"MAIL", &EditorSettings::MAIL},
    {"右端折返し", &EditorSettings::RIGHTTURN}, {"ルーラ表示", &EditorSettings::RULER},
    {"行表示", &EditorSettings::GYONO},        {"全角スペース表示", &EditorSettings::ZENKAKUSPACE},
};

constexpr int kFaceBufferSize = 261; // the face buffer of EdCtl_ChooseFont, NUL included

} // namespace

// Each UTF-8 line is converted to code page 932 and given CR LF; the text is rebuilt on every
// call.
std::string EditorSettingsDialog::SampleText()
{
    static const char* const lines[] = {
        "<html>",
        "<body>",
        "<!-- サンプルHTML -->",
        "<font face=\"ＭＳ ゴシック\" size=\"3\" color=\"#ff0000\">",
        "  サンプル",
        "</font>",
        "<usertag>",
        "  &#060; http://www.example.com/ &#062;",
        "  &#060; https://www.example.com/ &#062;",
        "  &#060; ftp://ftp.example.com/ &#062;",
        "  &#060; info@example.com &#062;",
        "</usertag>",
        "</body>",
        "</html>",
    };
    std::string text;
    for (const char* line : lines) text += textcodec::Utf8ToCp932(line) + "\r\n";
    return text;
}

EditorSettingsDialog::EditorSettingsDialog(const SettingsRecord& settings, QWidget* parent)
    : QDialog(parent), copy_(settings.Editor), settingFolder_(settings.GetSettingFolder())
{
    setWindowTitle(QStringLiteral("エディタ部の設定"));
    resize(760, 440);

    panel_ = new QWidget(this);
    auto* grid = new QGridLayout;
    // Two pickers per row, each with its label to its left. For example, i = 3 gives row 1, label
    // in column 2 and picker in column 3.
    for (int i = 0; i < kPickerCount; ++i) {
        auto* picker = new CColourPicker(panel_);
        picker->SetControlId(kFirstPickerId + i);
        picker->SetBackgroundColour(copy_.*kPickerFields[i].field);
        connect(picker, &CColourPicker::notify, this,
                [this, picker](int message, unsigned colour) { OnPickerNotify(picker->ControlId(), message, colour); });
        Pickers[static_cast<std::size_t>(i)] = picker;
        grid->addWidget(new QLabel(QString::fromUtf8(kPickerFields[i].caption), panel_), i / 2, (i % 2) * 2);
        grid->addWidget(picker, i / 2, (i % 2) * 2 + 1);
    }
    auto* checks = new QGridLayout;
    for (int i = 0; i < kCheckCount; ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(kCheckFields[i].caption), panel_);
        box->setChecked(copy_.*kCheckFields[i].field != 0);
        connect(box, &QCheckBox::clicked, this, [this, i](bool on) { OnCheck(i, on); });
        Checks[static_cast<std::size_t>(i)] = box;
        // The full-width space switch has a row of its own: its caption is
        // wider than a column of the narrow panel.
        if (i == kZenkakuSpace) checks->addWidget(box, 2, 0, 1, 4, Qt::AlignLeft);
        else checks->addWidget(box, i / 4, i % 4);
    }
    FontButton = new QPushButton(QStringLiteral("フォント"), panel_);
    connect(FontButton, &QPushButton::clicked, this, &EditorSettingsDialog::OnFont);
    OkButton = new QPushButton(QStringLiteral("OK"), panel_);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), panel_);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FontButton);
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* column = new QVBoxLayout(panel_);
    column->addLayout(grid);
    column->addLayout(checks);
    column->addStretch();
    column->addLayout(buttons);

    const QRect area = contentsRect();
    // The sample gets its text before ApplyEditorSettings, so the first colouring already covers
    // the sample page.
    EdCtl_Create(kSampleEditorId, this, 0, 0, area.width() / 2, area.height());
    EdCtl_SelectAll(kSampleEditorId);
    EdCtl_ReplaceSelection(kSampleEditorId, SampleText());
    PlaceChildren();
    ApplyEditorSettings(kSampleEditorId, copy_, settingFolder_);
    EdCtl_SetState(kSampleEditorId, 0);
}

EditorSettingsDialog::~EditorSettingsDialog()
{
    // Closed without OK or Cancel (the owner went away): the id must not outlive the dialog.
    EdCtl_Destroy(kSampleEditorId);
}

void EditorSettingsDialog::done(int result)
{
    // Runs for OK and Cancel alike, before QDialog closes.
    EdCtl_Destroy(kSampleEditorId);
    QDialog::done(result);
}

void EditorSettingsDialog::Store(SettingsRecord& settings) const
{
    settings.Editor = copy_;
}

void EditorSettingsDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    PlaceChildren();
}

void EditorSettingsDialog::PlaceChildren()
{
    // The editor takes the left half and the panel the rest: a width of 761 gives the editor 380
    // and the panel 381 starting at x 380.
    const QRect area = contentsRect();
    const int half = area.width() / 2;
    EdCtl_Move(kSampleEditorId, 0, 0, half, area.height());
    panel_->setGeometry(half, 0, area.width() - half, area.height());
}

void EditorSettingsDialog::Reapply()
{
    ApplyEditorSettings(kSampleEditorId, copy_, settingFolder_);
}

void EditorSettingsDialog::OnPickerNotify(int controlId, int message, unsigned colour)
{
    // Only a confirmed selection counts, and ids outside the picker range are ignored.
    if (message != CPK_SELENDOK) return;
    const int index = controlId - kFirstPickerId;
    if (index < 0 || index >= kPickerCount) return;
    CColourPicker* picker = Pickers[static_cast<std::size_t>(index)];
    unsigned& field = copy_.*kPickerFields[index].field;
    // A negative value means the default entry: the swatch returns to the stored colour and the
    // copy and sample stay unchanged.
    if (static_cast<int>(colour) < 0) {
        // The default entry names no colour; the swatch goes back to the
        // colour that stays in force.
        picker->SetBackgroundColour(field);
        return;
    }
    // The colour is read from the picker's swatch, not from the argument.
    field = picker->BackgroundColour();
    Reapply();
}

void EditorSettingsDialog::OnCheck(int check, bool on)
{
    copy_.*kCheckFields[check].field = on ? 1 : 0;
    Reapply();
}

void EditorSettingsDialog::OnFont()
{
    std::string face;
    face.reserve(kFaceBufferSize);
    const int size = EdCtl_ChooseFont(kSampleEditorId, face, 0);
    // A negative size means no font was chosen; the copy stays as it was.
    if (size < 0) return;
    // The face is capped at 260 bytes, the buffer size less its NUL.
    if (face.size() >= kFaceBufferSize) face.resize(kFaceBufferSize - 1);
    copy_.FONT = textcodec::Cp932ToUtf8(face); // the record holds UTF-8
    copy_.SIZE = size;
    Reapply();
}

bool RunEditorSettingsDialog(SettingsRecord& settings, QWidget* parent, const std::function<int(QDialog&)>& exec,
                             Prompt* prompt)
{
    EditorSettingsDialog dialog(settings, parent);
    // exec can be injected; when empty, the dialog runs modally here. It lives on the stack, so it
    // is destroyed on return.
    const int result = exec ? exec(dialog) : dialog.exec();
    if (result != QDialog::Accepted) return false;
    // Store runs only on Accepted, so any other result leaves settings untouched.
    dialog.Store(settings);
    if (prompt) prompt->Message(kEditorSettingsStoredMessage);
    return true;
}
