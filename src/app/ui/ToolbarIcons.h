// Pictures for the toolbar buttons and the program, drawn at run time so the
// program carries no image files: the desktop theme's icons where it has
// them, our own drawn pictures otherwise and for the markup commands.
#pragma once
#include <QIcon>

namespace toolbaricons {
QIcon ForCommand(int id);
QIcon Program();
} // namespace toolbaricons
