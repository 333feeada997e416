#include "editor/CharCodeRules.h"

#include "base/PageModes.h"
#include "editor/KanjiConverter.h"

namespace {

bool CodeAvailable(int code, int nkfState)
{
    switch (code) {
    case kCodeSjis: return true;
    case kCodeEuc:
    case kCodeJis: return nkfState != kNkfMissing;
    case kCodeUnicode: return nkfState == kNkfFull;
    default: return false;
    }
}

} // namespace

EntryState SaveCodeEntryState(int entryCode, int& charaCode, int nkfState)
{
    // The fall-back is applied whichever entry is updated first, so that the
    // SJIS entry shows its mark at the same update that disables the stored
    // code's entry.
    if (charaCode >= kCodeEuc && charaCode <= kCodeUnicode && !CodeAvailable(charaCode, nkfState))
        charaCode = kCodeSjis;
    if (entryCode < kCodeSjis || entryCode > kCodeUnicode) return {false, false};
    if (!CodeAvailable(entryCode, nkfState)) {
        charaCode = kCodeSjis;
        return {false, false};
    }
    return {true, charaCode == entryCode};
}

EntryState LineBreakEntryState(int entry, int brMode) { return {true, entry == brMode}; }

bool ReloadAsSjisEnabled(bool pageOpen, bool isFtpPage, int viewMode, int nkfState)
{
    return pageOpen && !isFtpPage && viewMode == kViewSource && nkfState != kNkfMissing;
}
