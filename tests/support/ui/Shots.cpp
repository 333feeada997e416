/*
 * Without TAGLOOM2_SHOT_DIR nothing happens. Otherwise the widget is shown, sized and painted,
 * then grabbed to folder/name.png.
 */
#include "support/ui/Shots.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

void SaveShot(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("TAGLOOM2_SHOT_DIR");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    widget->show();
    widget->adjustSize();
    QApplication::processEvents();
    widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
