// Enable and check rules of the File menu's save-code and line-break entries
// and of "SJISで再読み込み(&R)", as pure functions of the settings and the
// active page. Evaluated on the interface thread at every menu update.
#pragma once

struct EntryState {
    bool enabled;
    bool checked;
};

// `entryCode` is the entry's `SaveCharCode` (0 "SJIS(&S)" .. 3 "UNICODE(&U)").
// A code the converter cannot produce falls back to SJIS: `charaCode` is set
// to 0 then, as the entry of that code is disabled.
EntryState SaveCodeEntryState(int entryCode, int& charaCode, int nkfState);

// `entry` is the entry's `SaveLineBreak` (0 CR+LF, 1 CR, 2 LF).
EntryState LineBreakEntryState(int entry, int brMode);

// `viewMode` is the active page's `ViewMode`; only "ソース編集" (0) allows it.
bool ReloadAsSjisEnabled(bool pageOpen, bool isFtpPage, int viewMode, int nkfState);
