// Pictures of dialogs for a person to look at: written only when
// TAGLOOM2_SHOT_DIR names a folder (e.g. under xvfb-run with the xcb
// platform), never checked by a test.
#pragma once
#include <QString>

class QWidget;

void SaveShot(QWidget* widget, const QString& name);
