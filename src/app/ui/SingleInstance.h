// One running program per user and program name: a lock file named after the
// program's base name in the user's runtime folder. A stale lock left by a
// crashed run is taken over.
#pragma once
#include <QLockFile>
#include <QString>
#include <memory>

class SingleInstance {
public:
    explicit SingleInstance(const QString& baseName);
    bool IsFirst() const { return first_; }
    static QString LockPath(const QString& baseName);

private:
    std::unique_ptr<QLockFile> lock_;
    bool first_ = false;
};
