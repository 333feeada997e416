// The second preview engine: the preview file rendered by Firefox in headless
// mode into a picture, shown scrollable in the preview pane.
//
// GeckoRenderer runs `firefox --headless --screenshot` as a background process
// with its own profile folder and a time limit; the interface thread never
// waits for it. A render asked for while one runs is remembered (the latest
// file and width only) and started when the running one ends. Results come
// back as the signals rendered(QImage) and failed(QString), on the interface
// thread. Owned by the page view; interface thread only.
#pragma once
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class QLabel;
class QProcess;
class QTimer;

class GeckoRenderer : public QObject {
    Q_OBJECT
public:
    explicit GeckoRenderer(QObject* parent = nullptr);
    ~GeckoRenderer() override; // kills a render still running

    // True when "firefox" or "firefox-esr" on PATH answers --version within a
    // few seconds. Probed once per PATH value and remembered. Any thread (a
    // second caller waits for a look that runs); GeckoProbe looks without
    // holding up the interface.
    static bool GeckoAvailable();
    // The program that answered, or "" (probes like GeckoAvailable).
    static QString GeckoProgram();

    // Renders the file (a plain path) at the given width; the page's full
    // height is taken. Returns false when no Firefox is available.
    bool Render(const QString& previewFilePath, int width);
    bool IsRendering() const;

    // Seconds before a render is given up (default 20).
    void SetTimeLimit(int seconds) { timeLimitSeconds_ = seconds; }
    // While offline the profile points every connection at a closed port.
    void SetOffline(bool offline);
    bool IsOffline() const { return offline_; }

    // The profile folder the renders use ("" before the first render).
    QString ProfileFolder() const { return profileFolder_; }

signals:
    void started();
    void rendered(const QImage& image);
    void failed(const QString& reason);

private:
    struct Request {
        QString path;
        int width = 0;
    };
    bool PrepareProfile(QString& error);
    void Start(const Request& request);
    void OnFinished();
    void OnTimeout();
    void StartPending();

    QPointer<QProcess> process_;
    QTimer* timer_ = nullptr;
    std::optional<Request> pending_;
    std::unique_ptr<QTemporaryDir> shotDir_;
    QString shotPath_;
    QString profileFolder_;
    QString profileFor_; // "on"/"off": which offline state the prefs were written for
    int timeLimitSeconds_ = 20;
    bool offline_ = false;
    bool timedOut_ = false;
};

// The preview pane of the second engine: the rendered picture in a scroll
// area, keeping the scroll position across renders. While a render runs a
// notice says so over the old picture; a failed render says why there.
class GeckoView : public QScrollArea {
    Q_OBJECT
public:
    explicit GeckoView(QWidget* parent = nullptr);
    void SetImage(const QImage& image);
    QImage Image() const { return image_; }

    void ShowRendering();
    void ShowFailure(const QString& reason);
    // The notice shown over the picture, "" when none.
    QString Notice() const;

    // The width to render at: the pane's, less a vertical scroll bar, so
    // that a long page needs no horizontal one and a page that fits no bar.
    int RenderWidth() const;

signals:
    // The pane got a new width (first shown, window or splitter moved).
    void widthChanged(int renderWidth);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void PlaceNotice();

    QLabel* label_ = nullptr;
    QWidget* notice_ = nullptr;
    QLabel* noticeText_ = nullptr;
    QWidget* busy_ = nullptr;
    QImage image_;
};
