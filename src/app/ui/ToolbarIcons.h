// Pictures for the toolbar buttons and the program, drawn at run time so the
// program carries no image files: the desktop theme's icons where it has
// them, our own drawn pictures otherwise and for the markup commands.
#pragma once
#include <QIcon>
#include <QStyle>

namespace toolbaricons {
QIcon ForCommand(int id);
// Draws our own pictures of the commands, which ForCommand then takes
// without drawing: for a thread that draws them ahead of the first window.
// Any thread.
void DrawOwnPictures();
QIcon Program();
// The double chevron of a toolbar too short for its buttons, pointing right
// (a horizontal bar) or down. Qt's own is an image file, and reading it
// would load every image plugin before the first paint.
QIcon ToolbarExtension(Qt::Orientation orientation);
// The pictures of a page window's system menu (restore, minimise, maximise,
// close), drawn for the same reason; a null icon for any other picture.
QIcon TitleBarButton(QStyle::StandardPixmap which);
} // namespace toolbaricons
