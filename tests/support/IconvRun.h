// iconv(1) as the reference converter of the character-code tests: what it
// makes of some bytes, run as the real program on a temporary file.
#pragma once
#include <optional>
#include <string>

// No value when iconv refuses the input.
std::optional<std::string> RunIconv(const std::string& from, const std::string& to, const std::string& bytes);
// The same, failing the running test when iconv refuses.
std::string Iconv(const std::string& from, const std::string& to, const std::string& bytes);
