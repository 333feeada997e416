// The one in-memory copy of every value kept in the settings file
// (<program folder>/<program base name>.ini, or the user's configuration
// folder for an installed program: settingfiles::Locate), plus the program's paths and
// version text. Owned by the application object, read in full by Load() at
// start-up and written in full by Save() when the main frame goes away; every
// other part reads and changes the fields in memory on the UI thread only.
// Stored values are public members named by their INI keys; text is UTF-8.
#pragma once
#include "base/SettingsTypes.h"

#include <array>
#include <string>
#include <string_view>

class IniFile;

class SettingsRecord {
public:
    static constexpr int kAccountCapacity = 50;
    static constexpr int kToolCount = 5;
    static constexpr int kRecentFileCount = 5;
    static constexpr int kUserTagCount = 20;

    // `programPath` is the running executable (paths::ExecutablePath()),
    // `nkfState` the kanji converter probe's answer (0 missing, 1 usable,
    // 2 usable without UTF-8). Computes the paths and the version text and
    // creates the Setting/ folder when it is missing.
    SettingsRecord(const std::string& programPath, int nkfState);

    // Reads every key; a missing file or key gives the defaults.
    void Load();
    // Writes every key into the file in one atomic replacement, readable by
    // its owner only. Lines of keys this program does not write stay as they
    // are. False when the file could not be written (the old one is kept).
    bool Save() const;
    // The same, with the reason of a failure in `error`.
    bool Save(std::string& error) const;

    void LoadEditorKeys(const IniFile& ini);
    void SaveEditorKeys(IniFile& ini) const;

    const std::string& GetProgramFolder() const { return ProgramFolder; }
    const std::string& GetProgramBaseName() const { return ProgramBaseName; }
    const std::string& GetIniPath() const { return IniPath; }
    const std::string& GetVersionText() const { return VersionText; }
    const std::string& GetSettingFolder() const { return SettingFolder; }
    const std::string& GetDefaultFolder() const { return DefaultFolder; }
    const std::string& GetLastRwDir() const { return LAST_RWDIR; }
    void SetLastRwDir(const std::string& folder) { LAST_RWDIR = folder; }
    const std::string& GetPreviewName() const { return PREVIEW_NAME; }

    // An empty path is ignored; a path already listed keeps its place;
    // otherwise it becomes the first entry and the fifth falls off.
    void AddRecentFile(const std::string& path);
    // Entries after `index` move up; the last becomes empty. Out of range: nothing.
    void RemoveRecentFile(int index);

    // The next editor id of this run: 0, 1, 2, ...
    int NewEditorId() { return ++EditorIdCounter; }

    static std::string ColourToText(unsigned colour);       // "%.2x%.2x%.2x" of red, green, blue
    static unsigned TextToColour(std::string_view text);    // red + green * 256 + blue * 65536
    static std::string ShiftPassword(std::string_view bytes);   // +8 on every byte (mod 256)
    static std::string UnshiftPassword(std::string_view bytes); // -8 on every byte (mod 256)
    // "13, 0, 0, 0" -> "13.0": blanks removed, split at ",", the first two parts joined by ".".
    static std::string VersionTextFrom(std::string_view fileVersion);

    // WINDOW
    int WIN_MODE = 0;
    int NEW_MODE = 1;
    int LIST1_SORT_COLUMN = 0;
    int LIST1_SORT_MODE = 0;
    int LIST2_SORT_COLUMN = 0;
    int LIST2_SORT_MODE = 0;
    int GECKO = 0;
    int TOPMOST = 0;
    int REALTIME = 1;
    int MENUSTYLE = 2;
    int TABSTYLE = 0;
    int TABCOLOR = 1;
    int TABICONS = 1;
    int WINDOW_SIZE_X = 1000;
    int WINDOW_SIZE_Y = 750;
    int PREVIEW_WIDTH = 0; // the preview's page width choice, preview::PreviewWidthChoice
    int PREVIEW_CARET = 1; // the split modes' preview outlines the caret's element
    // FILE
    std::string PREVIEW_NAME = "Tagview";
    std::string LAST_RWDIR; // the program folder until loaded
    int CHARA_CODE = 0;
    int BR_MODE = 0;
    std::array<std::string, kRecentFileCount> RecentFiles; // RECENT_FILE_01..05, newest first
    // FTP
    int LIST_MODE = 0;
    int DOT_VIEW = 0;
    // The FTP page's division: the local list's share of the width in
    // thousandths and the log area's height in pixels (0: the start-up
    // division), and each list's column widths as "w0,w1,..." (empty: fitted
    // to the contents).
    int LIST_SPLIT_PERMILLE = 0;
    int LOG_PANE_HEIGHT = 0;
    std::string LIST1_COLUMN_WIDTHS;
    std::string LIST2_COLUMN_WIDTHS;
    int ACCOUNT_NUM = 0; // 0..50: the first ACCOUNT_NUM entries of Accounts are in use
    std::array<FtpAccount, kAccountCapacity> Accounts; // ACCOUNT_INFO_01..
    int SEL_POS = 0;
    int ISCHKOVER = 1;
    int TRANS_MODE = 0;
    // TOOL
    std::array<ToolInfo, kToolCount> Tools; // TOOL_INFO_01..05
    // TAG
    std::string LINK_INIT_DIR; // the program folder until loaded
    std::string IMG_INIT_DIR;  // the program folder until loaded
    int IS_SMALL = 0;
    std::array<UserTag, kUserTagCount> UserTags; // USERTAG_01..20
    int AUTINDENT = 1;
    // EDITOR
    EditorSettings Editor;

    // Kept for the run only, never stored.
    int NkfState = 0;
    int EditorIdCounter = -1;
    bool EditorStarted = false;
    bool GeckoAvailable = false;
    // The settings live in the user's configuration folder, not beside the
    // program (settingfiles::Locate).
    bool Installed = false;

private:
    template <class Record, class Io>
    static void Transfer(Record& record, Io& io);

    std::string ProgramFolder;
    std::string ProgramBaseName;
    std::string IniPath;
    std::string VersionText;
    std::string SettingFolder;
    // Where LAST_RWDIR and the dialogs' folders start: the program folder of
    // a portable copy, the user's home for an installed program.
    std::string DefaultFolder;
};
