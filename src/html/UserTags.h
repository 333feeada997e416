// User-defined tags and boilerplate texts: the registration rules of the
// dialog and the texts a slot stores. Slots live in SettingsRecord::UserTags
// (UTF-8, start and end with CR LF line ends).
// Pure functions, any thread.
#pragma once
#include "base/SettingsTypes.h"

#include <string>
#include <string_view>

namespace usertags {

// "登録番号 01" .. "登録番号 20": the dialog's slot list.
std::string SlotText(int n);

// The message that stops a registration, or "" when the slot may be stored.
std::string RegisterProblem(std::string_view name, std::string_view start);

// The text with every line end as CR LF: a lone LF (what a Linux text field
// gives) or a lone CR becomes CR LF, CR LF stays.
std::string WithCrLf(std::string_view text);

// A registered slot after the register button: the texts as typed, with CR LF.
UserTag Registered(std::string_view name, std::string_view start, std::string_view end);

} // namespace usertags
