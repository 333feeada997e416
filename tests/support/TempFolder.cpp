/*
 * Creates a uniquely named folder under the system temp directory with mkdtemp and removes it with
 * all its content on destruction. Alongside it are helpers that read and write whole files as
 * bytes, find test data and build local timestamps.
 */
#include "support/TempFolder.h"

#include <ctime>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tagloom2-test-XXXXXX").string();
    // mkdtemp replaces the six X in place, hence the writable string. A failure throws, so every
    // TempFolder has a path.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern + "/";
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    // Owner rights are added back first so remove_all can enter a folder a test made read-only.
    // The error_code overloads report failures without throwing from the destructor.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    // A file that cannot be opened gives an empty string.
    ss << in.rdbuf();
    return ss.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TestDataPath(const std::string& name)
{
    return std::string(TAGLOOM2_TEST_DATA) + "/" + name;
}

std::int64_t LocalTime(int year, int month, int day, int hour, int minute)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // tm_isdst -1 lets mktime decide daylight saving. Out-of-range fields are normalised, so month
    // 13 becomes January of the next year.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}
