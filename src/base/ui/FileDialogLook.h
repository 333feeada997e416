// The program's file and folder dialogs read as on a Japanese desktop,
// whatever the environment's locale: dates as 2026/12/13 5:38, sizes as
// "448 バイト" or "12.3 KB", folders as "フォルダー", and the size, type and
// date columns as wide as their contents. Qt's own dialog is used, never the
// desktop's, so that this holds everywhere. Interface thread only.
#pragma once
#include <QString>

class QDateTime;
class QFileDialog;

namespace filedialoglook {

void Prepare(QFileDialog& dialog);

QString SizeText(qint64 bytes);
QString DateText(const QDateTime& time);

} // namespace filedialoglook
