// The desktop's trash (freedesktop.org) for the local list's delete: the
// item is moved, never deleted. Interface thread.
#pragma once
#include <string>

// False with the reason when the trash cannot take `path` (no trash on its
// file system, no right to move it); the item is then where it was.
bool MoveToTrash(const std::string& path, std::string& why);
