// Reader of machine listings (MLSD, RFC 3659): "fact=value;...; name" with
// the exact name, the type (links included), the size and the UTC time.
// Fills the same FtpDirEntry fields as the LIST reader. Pure; any thread.
#pragma once
#include "ftp/FtpDirEntry.h"

#include <optional>
#include <string_view>

// Nothing for the entries of the folder itself and its parent (cdir, pdir)
// and for lines that are no MLSD entry.
std::optional<FtpDirEntry> ParseMlsdLine(std::string_view line);
// True when the line starts with facts ("x=y;") rather than a LIST field.
bool LooksLikeMlsd(std::string_view line);
// The leading decimal digits of a size field (0 when none; stops before an
// overflow). Shared by the LIST and MLSD readers.
std::int64_t ParseFtpSize(std::string_view text);
// "YYYYMMDDHHMMSS[.sss]" (MLSD's modify fact, MDTM's reply) as UTC seconds.
bool ParseFtpTimeVal(std::string_view text, std::int64_t& out);
// The other way, for MFMT.
std::string FormatFtpTimeVal(std::int64_t time);
