/*
 * Pushes one editor's look from an EditorSettings record through EdCtl calls keyed by editor id.
 * Old emphasis rules are cleared first, so a second apply does not stack rules on the first. Font,
 * address kinds, wrapping, ruler, line numbers, full-width space marks and colours are set next.
 * Then come the fixed HTML rules and the reserved words from the setting folder, and last a
 * refresh and focus.
 */
#include "editor/ui/EditorSettingsApply.h"

#include "editor/Emphasis.h"
#include "editor/KeywordFiles.h"
#include "editor/ui/EdCtl.h"
#include "editor/ui/EditorControl.h"
#include "editor/ui/TextMarks.h"

namespace {

// Passed unchanged as the extra value of every reserved-word rule; kReservedWordLevel is its
// level.
constexpr int kReservedWordExtra = 0x0100000A;
constexpr int kReservedWordLevel = 2;

} // namespace

void LoadKeywordColouring(int editorId, unsigned attributeColour, unsigned tagColour, const std::string& settingFolder)
{
    // Each keyword rule becomes a word-kind emphasis rule. Rules flagged as tags take tagColour,
    // and all others take attributeColour.
    for (const keywordfiles::KeywordRule& rule : keywordfiles::RulesInOrder(settingFolder))
        EdCtl_AddEmphasis(editorId, rule.word, nullptr, emphasis::kWordKind, rule.tag ? tagColour : attributeColour,
                          kReservedWordExtra, kReservedWordLevel, 0);
}

void ApplyEditorSettings(int id, const EditorSettings& s, const std::string& settingFolder)
{
    EdCtl_ClearEmphasis(id, 0);
    EdCtl_SetFont(id, s.FONT, s.SIZE, 1);
    // One bit per kind: mail 1, HTTP 2, HTTPS 4, FTP 8. For example, HTTP and MAIL checked give 3.
    const int addressKinds = (s.MAIL ? 1 : 0) | (s.HTTP ? 2 : 0) | (s.HTTPS ? 4 : 0) | (s.FTP ? 8 : 0);
    EdCtl_SetMetric(id, 7, addressKinds, 1);
    EdCtl_SetViewOption(id, s.RIGHTTURN ? 1 : 0, 0, 0);
    EdCtl_SetMetric(id, 1, s.RULER ? 10 : 0, 0);
    EdCtl_SetMetric(id, 2, s.GYONO ? 50 : 0, 0);
    // Skipped when the id resolves to no window, so the full-width space switch is left unset for
    // that id.
    if (EditorControl* editor = EdCtl_GetWindow(id)) TextMarks::Of(*editor)->ShowFullWidthSpaces(s.ZENKAKUSPACE != 0);

    // Several element numbers share one settings colour: COLBACK goes to three elements, COLSTR to
    // three, COLOTHER to eight and COLZOKUSEI to two.
    const struct {
        int element;
        unsigned colour;
    } colours[] = {{18, s.COLBACK},  {9, s.COLBACK},  {11, s.COLBACK}, {6, s.COLSTR},      {10, s.COLSTR},
                   {12, s.COLSTR},   {3, s.COLCARET}, {2, s.COLOTHER}, {1, s.COLOTHER},    {0, s.COLOTHER},
                   {5, s.COLOTHER},  {4, s.COLOTHER}, {7, s.COLOTHER}, {8, s.COLOTHER},    {13, s.COLOTHER},
                   {14, s.COLZOKUSEI}, {15, s.COLZOKUSEI}};
    for (const auto& c : colours) EdCtl_SetColor(id, c.element, c.colour, 0);

    const std::string commentEnd = "-->";
    const std::string tagEnd = ">";
    const std::string quote = "\"";
    const std::string referenceEnd = ";";
    // Only the comment rule may span lines. The others end on their line, and only the tag rule
    // carries kHoldsHigherLevels.
    EdCtl_AddEmphasis(id, "<!--", &commentEnd, emphasis::kMultiLineRangeKind, s.COLCOMMENT, 0, 6, 0);
    EdCtl_AddEmphasis(id, "<", &tagEnd, emphasis::kLineRangeKind, s.COLTAG, 0, 1, emphasis::kHoldsHigherLevels);
    EdCtl_AddEmphasis(id, "\"", &quote, emphasis::kLineRangeKind, s.COLZOKUSEI, 0, 3, 0);
    EdCtl_AddEmphasis(id, "&", &referenceEnd, emphasis::kLineRangeKind, s.COLSPECIAL, 0, 1, 0);

    // Reserved words are added after the fixed rules.
    LoadKeywordColouring(id, s.COLYOYAKUZOKUSEI, s.COLYOYAKUTAG, settingFolder);

    // One refresh comes after every change above, and then the editor takes focus.
    EdCtl_Refresh(id);
    EdCtl_SetFocus(id);
}
