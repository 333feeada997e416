// Pushes the editor look of the settings record into one editor control
// through the EdCtl operations: font, clickable address kinds, wrapping,
// ruler, line numbers, the 19 display colours and the colouring rules with
// the reserved words of the Setting folder. Interface thread only; reports
// nothing (missing keyword files just give no reserved-word colouring).
#pragma once
#include "base/PageModes.h"
#include "base/SettingsTypes.h"

#include <string>

// `settingFolder` ends in "/" (SettingsRecord::GetSettingFolder()). Used when
// a page creates its editor, by the dialog for its sample and by command
// 32968 on the current page.
void ApplyEditorSettings(int editorId, const EditorSettings& settings, const std::string& settingFolder);

// The reserved-word rules of html_attribute.txt and html_tag.txt, added in
// descending order of the two lists sorted together.
void LoadKeywordColouring(int editorId, unsigned attributeColour, unsigned tagColour, const std::string& settingFolder);

// Command 32968 ("「エディタの設定(E)」で変更されたオプションを反映(&O)") applies
// to a source page only: not the FTP page, not the preview (1) or
// page-editing (2) tab.
constexpr bool CanApplyEditorSettings(bool ftpPage, int viewMode)
{
    return !ftpPage && viewMode == kViewSource;
}
