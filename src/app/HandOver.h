// The message a second start sends to the running program: the file names it
// was given, each made absolute by the sender (the two processes need not
// share a working folder) and ended by a NUL byte, which no path can hold.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace handover {

// More than this is not a list of file names; the receiver stops reading.
constexpr std::size_t kMaxMessageBytes = 1 << 20;

std::string Encode(const std::vector<std::string>& names);
// The complete names in `bytes`, in order; an unterminated tail (a sender that
// died mid-message) and empty names are dropped, and at most `maxNames` kept.
std::vector<std::string> Decode(std::string_view bytes, std::size_t maxNames);

} // namespace handover
