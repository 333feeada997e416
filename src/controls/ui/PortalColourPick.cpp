/*
 * Picks a screen colour through the desktop portal over D-Bus. Probe reads the Screenshot
 * interface's version property asynchronously and answers through probed. Start subscribes to the
 * Response signal at the expected request path before sending PickColor, and moves the
 * subscription if the reply names another path; a failed call unsubscribes and emits
 * finished(false). OnResponse unsubscribes, checks the colour and emits picked then
 * finished(true), or only finished(false). requestPath_ holds the single current subscription,
 * since Listen always drops the previous one first.
 */
#include "controls/ui/PortalColourPick.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshot = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
// A probe with no answer within 3 seconds ends as an error reply and is reported with the
// kNoPortal message.
constexpr int kProbeTimeoutMs = 3000;

// Texts for the user, passed as the why argument of probed.
const char kNoBus[] = "デスクトップのセッションバスに接続できないため、画面から色を取得できません。";
const char kNoPortal[] = "デスクトップポータルの色取得機能が応答しないため、画面から色を取得できません。";
const char kOldPortal[] = "デスクトップポータルが色取得機能に対応していないため、画面から色を取得できません。";
} // namespace

PortalColourPick::PortalColourPick(QObject* parent) : PortalColourPick(QDBusConnection::sessionBus(), parent) {}

PortalColourPick::PortalColourPick(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus_(bus) {}

void PortalColourPick::Probe()
{
    // This case is answered before Probe returns, so probed must be connected before the call.
    if (!bus_.isConnected()) {
        emit probed(false, QString::fromUtf8(kNoBus));
        return;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << kScreenshot << QStringLiteral("version");
    // The watcher is parented to this object and deleted later from its own finished handler.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(get, kProbeTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        if (reply.isError()) {
            emit probed(false, QString::fromUtf8(kNoPortal));
            return;
        }
        // A variant that is not a number converts to 0 and so counts as too old; version 1 gives
        // the kOldPortal message.
        const uint version = reply.value().variant().toUInt();
        if (version < 2) emit probed(false, QString::fromUtf8(kOldPortal));
        else emit probed(true, {});
    });
}

bool PortalColourPick::Start(const QString& parentWindow)
{
    if (!bus_.isConnected()) return false;
    // The request object's path is known before the call (the sender's
    // unique name and our token), so the answer cannot arrive unheard.
    const QString token = QStringLiteral("tagloom2_%1").arg(++tokenCounter_);
    // A unique name such as ":1.42" loses its colon and has its dots replaced, giving "1_42", so
    // the path ends in /request/1_42/tagloom2_1.
    QString sender = bus_.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    // Subscribing before sending means a Response that follows the reply at once is still
    // received.
    Listen(QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token));

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kScreenshot, QStringLiteral("PickColor"));
    call << parentWindow << QVariantMap{{QStringLiteral("handle_token"), token}};
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError()) {
            // Start has already returned true, so the failure is reported only through
            // finished(false).
            StopListening();
            emit finished(false);
            return;
        }
        // Portals before version 0.9 chose their own path.
        if (reply.value().path() != requestPath_) Listen(reply.value().path());
    });
    return true;
}

void PortalColourPick::Listen(const QString& requestPath)
{
    // Dropping any earlier subscription first keeps at most one Response connection alive.
    StopListening();
    requestPath_ = requestPath;
    bus_.connect(kService, requestPath_, kRequest, QStringLiteral("Response"), this,
                 SLOT(OnResponse(uint, QVariantMap)));
}

void PortalColourPick::StopListening()
{
    // An empty path means nothing is subscribed, so there is nothing to disconnect.
    if (requestPath_.isEmpty()) return;
    bus_.disconnect(kService, requestPath_, kRequest, QStringLiteral("Response"), this,
                    SLOT(OnResponse(uint, QVariantMap)));
    requestPath_.clear();
}

void PortalColourPick::OnResponse(uint response, const QVariantMap& results)
{
    // Unsubscribing first means each request's Response is handled once.
    StopListening();
    // 0 is success; 1 the user cancelled, 2 anything else.
    if (response == 0 && results.contains(QStringLiteral("color"))) {
        const QDBusArgument argument = results.value(QStringLiteral("color")).value<QDBusArgument>();
        // Each channel starts at -1, outside 0 to 1, so a channel left unread fails the range
        // check below.
        double r = -1, g = -1, b = -1;
        argument.beginStructure();
        argument >> r >> g >> b;
        argument.endStructure();
        if (r >= 0 && r <= 1 && g >= 0 && g <= 1 && b >= 0 && b <= 1) {
            emit picked(QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)));
            emit finished(true);
            return;
        }
    }
    // A cancel (1), any other failure (2), a missing colour or an out-of-range channel all end
    // with finished(false) and no picked.
    emit finished(false);
}
