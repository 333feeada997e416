// The desktop portal's colour picker (org.freedesktop.portal.Screenshot,
// PickColor), the way to pick a screen colour on Wayland, where a program may
// neither grab the screen nor move the pointer. The portal draws its own
// picker; the program only receives the colour.
//
// Owned by the dialog that asks; interface thread only. All calls are
// asynchronous: Probe answers through probed(), Start through picked() or
// finished(false). Works on the bus it is given (the session bus by default),
// so tests can run it against a bus of their own.
#pragma once
#include <QColor>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

class PortalColourPick : public QObject {
    Q_OBJECT
public:
    explicit PortalColourPick(QObject* parent = nullptr);
    PortalColourPick(const QDBusConnection& bus, QObject* parent);

    // Asks the portal for its Screenshot version (PickColor needs 2 or
    // later). Emits probed(true, {}) or probed(false, reason for the user).
    void Probe();
    // Starts a pick. False (and no signal) when the request cannot be sent.
    bool Start(const QString& parentWindow = {});

signals:
    void probed(bool available, const QString& why);
    void picked(const QColor& colour);
    // After every started pick: true when a colour came (picked() first).
    void finished(bool ok);

private slots:
    void OnResponse(uint response, const QVariantMap& results);

private:
    void Listen(const QString& requestPath);
    void StopListening();

    QDBusConnection bus_;
    QString requestPath_;
    int tokenCounter_ = 0;
};
