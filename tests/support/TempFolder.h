// A fresh folder under the system temp folder, removed with its content when
// the fixture goes away.
#pragma once
#include <cstdint>
#include <string>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; } // ends in "/"
    std::string File(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string TestDataPath(const std::string& name); // tests/data/<name>
// Seconds since 1970 of a local date and time (mktime; daylight saving as the zone says).
std::int64_t LocalTime(int year, int month, int day, int hour, int minute);
