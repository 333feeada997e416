// File-list rows for tests: a name as its own bytes, shown as the list would.
#pragma once
#include "ftp/FileRows.h"

inline FileRow TestRow(const std::string& name, bool folder = false, const std::string& attributes = {})
{
    FileRow r;
    r.name = name;
    r.shown = ShownName(name);
    r.folder = folder;
    r.attributes = attributes;
    return r;
}
