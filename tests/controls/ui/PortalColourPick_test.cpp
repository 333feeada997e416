// The Wayland colour pick against a desktop portal of our own on a private
// session bus (a real dbus-daemon started by the test): the probe, a picked
// colour reaching the colour code dialog, a cancelled pick, and portals too
// old or absent, which disable "画面から取得" with the reason.
#include "controls/ui/PortalColourPick.h"
#include "html/ui/ColourCodeDialog.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// org.freedesktop.portal.Screenshot as the desktop portal serves it: the
// version property and PickColor, answered by a Response signal on the
// request object named from the caller and its handle_token.
class FakeScreenshotPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
    Q_PROPERTY(uint version READ version)
public:
    // The connection is kept so that the delayed Response signal goes out on the same bus
    // connection the portal object is registered on.
    FakeScreenshotPortal(QDBusConnection bus, uint version) : bus_(bus), version_(version) {}
    uint version() const { return version_; }

    // A response of 0 sends the colour in the results; any other value sends empty results, as a
    // cancelled pick does. calls counts PickColor invocations.
    uint response = 0;
    double red = 0, green = 0, blue = 0;
    int calls = 0;

public slots:
    // Builds the request path from the caller's unique bus name with the leading ':' dropped and
    // dots turned into underscores, then the handle_token option. For example, ":1.42" with token
    // "t" gives ".../request/1_42/t".
    QDBusObjectPath PickColor(const QString&, const QVariantMap& options)
    {
        ++calls;
        QString sender = message().service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                 .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        // The Response is sent 10 ms later, so the method reply carrying the request path is sent
        // before the signal. Because the lambda reads response and the colour when it fires, a
        // test can set them before clicking.
        QTimer::singleShot(10, this, [this, path] {
            QDBusMessage signal =
                QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            QVariantMap results;
            if (response == 0) {
                // The colour is marshalled as a structure of three doubles, one per channel.
                QDBusArgument colour;
                colour.beginStructure();
                colour << red << green << blue;
                colour.endStructure();
                results.insert(QStringLiteral("color"), QVariant::fromValue(colour));
            }
            // Signal arguments are the uint response code followed by the results map.
            signal << response << results;
            bus_.send(signal);
        });
        return QDBusObjectPath(path);
    }

private:
    QDBusConnection bus_;
    uint version_;
};

class PortalPick : public testing::Test {
protected:
    void SetUp() override
    {
        // A private session daemon is started so tests never touch the user's bus;
        // --print-address=1 writes its address to standard output, read below.
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(daemon.waitForStarted(5000)) << "dbus-daemon could not be started";
        ASSERT_TRUE(QTest::qWaitFor([&] { return daemon.canReadLine(); }, 5000)) << "dbus-daemon gave no address";
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        // round is shared across tests, so every test gets connection names never used before.
        // QDBusConnection returns an existing connection for a reused name, which could still
        // point at an earlier, killed daemon.
        ++round;
        clientName = QStringLiteral("client%1").arg(round);
        serviceName = QStringLiteral("portal%1").arg(round);
    }

    void TearDown() override
    {
        // Both named connections are dropped before the daemon is killed.
        QDBusConnection::disconnectFromBus(clientName);
        QDBusConnection::disconnectFromBus(serviceName);
        daemon.kill();
        daemon.waitForFinished(2000);
    }

    // Serves a portal of `version` on the bus.
    FakeScreenshotPortal* Serve(uint version)
    {
        // The portal uses its own named connection, separate from the client's, so PickColor
        // arrives from a distinct sender with its own unique name.
        QDBusConnection bus = QDBusConnection::connectToBus(address, serviceName);
        EXPECT_TRUE(bus.isConnected());
        // The fixture owns the fake, so it stays alive for the whole test while the dialog talks
        // to it.
        portal = std::make_unique<FakeScreenshotPortal>(bus, version);
        EXPECT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal.get(),
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
        EXPECT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        return portal.get();
    }

    PortalColourPick* Client() { return new PortalColourPick(QDBusConnection::connectToBus(address, clientName), nullptr); }

    // Field texts in the order red, green, blue, hex, for comparing against one list.
    QStringList Fields(const ColourCodeDialog& d) const
    {
        return {d.Red->text(), d.Green->text(), d.Blue->text(), d.Hex->text()};
    }

    static inline int round = 0;
    QProcess daemon;
    QString address, clientName, serviceName;
    std::unique_ptr<FakeScreenshotPortal> portal;
};

TEST_F(PortalPick, APickedColourFillsTheDialogAndACancelledOneChangesNothing)
{
    FakeScreenshotPortal* fake = Serve(2);
    ColourCodeDialog dialog;
    dialog.UsePortal(Client());
    // The button becomes enabled only after the client's probe of the version-2 portal completes,
    // so the test waits for it rather than checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.FromScreen->isEnabled(); }, 5000));
    EXPECT_FALSE(dialog.ScreenNote->isVisible());

    // Worked conversion: 0.2, 0.4 and 0.6 of 255 give 51, 102 and 153, which are 0x33, 0x66 and
    // 0x99, hence "336699".
    fake->red = 0.2, fake->green = 0.4, fake->blue = 0.6;
    dialog.FromScreen->click();
    // The button stays checked while a pick is pending, and unchecking marks the Response as
    // handled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.FromScreen->isChecked(); }, 5000));
    EXPECT_EQ(Fields(dialog), (QStringList{"51", "102", "153", "336699"}));
    EXPECT_EQ(fake->calls, 1);

    // With a nonzero response the fake sends no colour, so the fields must keep the previous pick.
    fake->response = 1; // the user cancelled in the portal's picker
    dialog.FromScreen->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.FromScreen->isChecked(); }, 5000));
    EXPECT_EQ(fake->calls, 2);
    EXPECT_EQ(Fields(dialog), (QStringList{"51", "102", "153", "336699"}));
    dialog.accept();
    EXPECT_EQ(dialog.Result(), "#336699");
}

TEST_F(PortalPick, APortalWithoutPickColorOrNoPortalDisablesThePickWithTheReason)
{
    // One case serves a version-1 portal; the other serves none at all. Each expects a different
    // reason in the note.
    struct Case {
        bool serve;
        const char* reason;
    } const cases[] = {{true, "対応していない"}, {false, "応答しない"}};
    for (const Case& c : cases) {
        if (c.serve) Serve(1);
        ColourCodeDialog dialog;
        dialog.UsePortal(Client());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.ScreenNote->text().isEmpty(); }, 5000)) << c.reason;
        EXPECT_FALSE(dialog.FromScreen->isEnabled());
        EXPECT_TRUE(dialog.ScreenNote->text().contains(QString::fromUtf8(c.reason))) << dialog.ScreenNote->text().toStdString();
        EXPECT_EQ(dialog.FromScreen->toolTip(), dialog.ScreenNote->text());
        // Dropping the service connection and the fake after each case leaves the bus without a
        // portal for the next case.
        QDBusConnection::disconnectFromBus(serviceName);
        portal.reset();
    }
}

} // namespace

#include "PortalColourPick_test.moc"
