// Tells every open preview that the program saved a file, so that a page
// linking it as a style sheet swaps the new sheet in without a reload.
// One per run; interface thread only.
#pragma once
#include <QObject>
#include <QString>

class StyleSheetNotice : public QObject {
    Q_OBJECT
public:
    static StyleSheetNotice& Instance();
    // `path` is the saved file's absolute path.
    void Saved(const QString& path) { emit saved(path); }

signals:
    void saved(const QString& path);
};
