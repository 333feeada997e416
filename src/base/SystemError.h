// The reason a system call failed, as the user reads it in a message: the
// reasons a user meets in everyday work (no such file, access denied, a
// folder where a file was meant, a full disk, a read-only medium) in
// Japanese, every other reason in the C library's own words. Any thread.
#pragma once
#include <string>

std::string SystemErrorText(int err);
