// Capture through the desktop portal of a real Wayland session: a headless Sway of the
// test's own with two outputs showing known pictures, xdg-desktop-portal and its wlroots
// back end on a private bus; each monitor's PNG must be its output's picture, pixel for
// pixel. Beside it, a bare bus where the portal is missing or a stand-in misbehaves
// (silent, cancelled, failing, naming no file or the wrong picture): each capture fails,
// within its time-out, and writes nothing, saying which it was. (Debian's portal never
// refuses a program outside a sandbox, so only the stand-in does.) And a monitor cut out
// of a desktop picture drawn at another monitor's denser scale comes back at its own
// pixel size.

#include "capture/platform/capture_service_portal.h"
#include "support/await_task.h"
#include "support/log_recorder.h"
#include "support/private_sway_session.h"
#include "support/test_screen_x11.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Glintpane;

namespace {

const QList<PrivateSwaySession::Output> kOutputs{
    {QPoint(0, 0), TestScreenX11::pattern(QSize(640, 480), 1)},
    {QPoint(640, 0), TestScreenX11::pattern(QSize(400, 300), 2)},
};

QImage outputPicture(const QString &name)
{
    for (int i = 0; i < kOutputs.size(); ++i) {
        if (PrivateSwaySession::outputName(i) == name)
            return kOutputs.at(i).picture.convertToFormat(QImage::Format_RGB32);
    }
    return {};
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Stands in for the portal on a bare bus, answering a screenshot request as told.
class StubPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")

public:
    enum Answer { Silent, NoResponse, Cancelled, Failed, NotAFile, NotThisDesktop };

    explicit StubPortal(QDBusConnection bus) : m_bus(std::move(bus)) {}

    Answer answer = Silent;
    QString pictureFile;

public Q_SLOTS:
    QDBusObjectPath Screenshot(const QString &, const QVariantMap &options, const QDBusMessage &message)
    {
        message.setDelayedReply(true);
        if (answer == Silent)
            return {};
        QString sender = message.service().mid(1).replace(u'.', u'_');
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                 .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        if (answer != NoResponse) {
            QDBusMessage response = QDBusMessage::createSignal(
                path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            QVariantMap results;
            if (answer == NotAFile)
                results.insert(QStringLiteral("uri"), QStringLiteral("sftp://elsewhere/out.png"));
            else if (answer == NotThisDesktop)
                results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(pictureFile).toString());
            response << uint(answer == Cancelled ? 1 : answer == Failed ? 2 : 0) << results;
            // Before the call's return: an answer may overtake it.
            m_bus.send(response);
        }
        m_bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
        return {};
    }

private:
    QDBusConnection m_bus;
};

} // namespace

class TstCaptureServicePortal : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QProcess m_bareBus;
    QString m_bareAddress;

    QString reservedPath(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QCOMPARE(QGuiApplication::screens().size(), kOutputs.size());
        m_bareAddress = PrivateSwaySession::startBus(m_bareBus, m_dir.path(), false);
        QVERIFY(!m_bareAddress.isEmpty());
    }

    void cleanupTestCase()
    {
        m_bareBus.terminate();
        m_bareBus.waitForFinished(5000);
    }

    void eachMonitorIsItsOutputsPicture_data()
    {
        QTest::addColumn<int>("monitor");
        QTest::addColumn<bool>("cursor");
        for (int monitor = 0; monitor < kOutputs.size(); ++monitor) {
            for (const bool cursor : {false, true})
                QTest::addRow("monitor %d%s", monitor, cursor ? ", pointer asked for" : "")
                    << monitor << cursor;
        }
    }

    void eachMonitorIsItsOutputsPicture()
    {
        QFETCH(int, monitor);
        QFETCH(bool, cursor);
        CaptureServicePortal service;
        QCOMPARE(service.monitorCount(), kOutputs.size());
        const QString path = reservedPath(QStringLiteral("monitor.png"));
        QVERIFY(awaitTask(
            service.captureScreen(path, CaptureTarget{.monitor = monitor, .includeCursor = cursor})));
        const QImage expected = outputPicture(QGuiApplication::screens().at(monitor)->name());
        QVERIFY(!expected.isNull());
        QCOMPARE(QImage(path).convertToFormat(QImage::Format_RGB32), expected);
    }

    // The wlroots portal writes every picture to one file: captures asked for at once
    // must still each get their own monitor.
    void capturesAtOnceEachGetTheirMonitor()
    {
        CaptureServicePortal service;
        const QString first = reservedPath(QStringLiteral("first.png"));
        const QString second = reservedPath(QStringLiteral("second.png"));
        QCoro::Task<bool> one = service.captureScreen(first, CaptureTarget{.monitor = 0});
        QCoro::Task<bool> other = service.captureScreen(second, CaptureTarget{.monitor = 1});
        QVERIFY(awaitTask(std::move(one)));
        QVERIFY(awaitTask(std::move(other)));
        const QList<QScreen *> screens = QGuiApplication::screens();
        QCOMPARE(QImage(first).convertToFormat(QImage::Format_RGB32), outputPicture(screens.at(0)->name()));
        QCOMPARE(QImage(second).convertToFormat(QImage::Format_RGB32), outputPicture(screens.at(1)->name()));
    }

    void whatCannotBeCapturedFailsAndWritesNothing_data()
    {
        QTest::addColumn<CaptureTarget>("target");
        QTest::addColumn<QString>("error");
        QTest::newRow("a window") << CaptureTarget{.mode = CaptureMode::window}
                                  << "The desktop portal cannot capture a single window";
        QTest::newRow("a monitor past the last") << CaptureTarget{.monitor = 2} << "There is no monitor 2";
        QTest::newRow("a negative monitor") << CaptureTarget{.monitor = -2} << "There is no monitor -2";
        QTest::newRow("a monitor past any int")
            << CaptureTarget{.monitor = qint64(1) << 32} << "There is no monitor 4294967296";
    }

    void whatCannotBeCapturedFailsAndWritesNothing()
    {
        QFETCH(CaptureTarget, target);
        QFETCH(QString, error);
        LogRecorder log;
        CaptureServicePortal service;
        const QString path = reservedPath(QStringLiteral("nothing.png"));
        QVERIFY(!awaitTask(service.captureScreen(path, target)));
        QCOMPARE(contentsOf(path), QByteArray());
        QCOMPARE(log.lines(QStringLiteral("CaptureService")),
                 QStringList{"Screen capture failed | " + error});
    }

    // Synthetic pictures as a portal draws them: the whole desktop at its densest
    // screen's scale, a less dense screen enlarged by repeating its pixels.
    void aMonitorComesBackAtItsOwnPixelSize_data()
    {
        QTest::addColumn<QList<CaptureServicePortal::Screen>>("screens");
        QTest::addColumn<int>("portalScale");
        const QRect left(0, 0, 320, 180);
        const QRect right(320, 0, 160, 90);
        QTest::newRow("scale 1 beside scale 2")
            << QList<CaptureServicePortal::Screen>{{left, 1}, {right, 2}} << 2;
        QTest::newRow("scale 2 beside scale 1, placed first")
            << QList<CaptureServicePortal::Screen>{{right, 1}, {left, 2}} << 2;
        QTest::newRow("scale 1 beside scale 3")
            << QList<CaptureServicePortal::Screen>{{left, 1}, {right, 3}} << 3;
        QTest::newRow("one scale") << QList<CaptureServicePortal::Screen>{{left, 2}, {right, 2}} << 2;
        // A picture at less than a monitor's own scale is all there is: kept as it is.
        QTest::newRow("a portal drawing at scale 1")
            << QList<CaptureServicePortal::Screen>{{left, 1}, {right, 2}} << 1;
    }

    void aMonitorComesBackAtItsOwnPixelSize()
    {
        QFETCH(QList<CaptureServicePortal::Screen>, screens);
        QFETCH(int, portalScale);
        QRect area;
        for (const CaptureServicePortal::Screen &screen : screens)
            area |= screen.geometry;
        QImage desktop(area.size() * portalScale, QImage::Format_RGB32);
        QList<QImage> own;
        QPainter painter(&desktop);
        for (int i = 0; i < screens.size(); ++i) {
            const CaptureServicePortal::Screen &screen = screens.at(i);
            const int drawnScale = std::min(int(screen.scale), portalScale);
            own.append(TestScreenX11::pattern(screen.geometry.size() * drawnScale, i + 1));
            painter.drawImage(screen.geometry.topLeft() * portalScale,
                              own.last().scaled(screen.geometry.size() * portalScale));
        }
        painter.end();
        for (int i = 0; i < screens.size(); ++i)
            QCOMPARE(CaptureServicePortal::cutOutMonitor(desktop, screens, i), own.at(i));
    }

    void aMissingOrMisbehavingPortalFailsInTime_data()
    {
        QTest::addColumn<int>("answer"); // -1: no portal on the bus
        QTest::addColumn<QString>("error");
        QTest::newRow("no portal") << -1
                                   << "The desktop portal did not take the screenshot request: The name "
                                      "org.freedesktop.portal.Desktop was not provided by any .service files";
        QTest::newRow("no return") << int(StubPortal::Silent)
                                   << "The desktop portal did not take the screenshot request: Did not "
                                      "receive a reply. Possible causes include: the remote application did "
                                      "not send a reply, the message bus security policy blocked the reply, "
                                      "the reply timeout expired, or the network connection was broken.";
        QTest::newRow("no answer") << int(StubPortal::NoResponse)
                                   << "The desktop portal gave no screenshot within 0.5 s";
        QTest::newRow("cancelled") << int(StubPortal::Cancelled)
                                   << "The screenshot was cancelled in the desktop portal";
        QTest::newRow("failed") << int(StubPortal::Failed)
                                << "The desktop portal could not take the screenshot (answer 2)";
        QTest::newRow("not a file")
            << int(StubPortal::NotAFile)
            << "The desktop portal's answer names no file: \"sftp://elsewhere/out.png\"";
        QTest::newRow("not this desktop")
            << int(StubPortal::NotThisDesktop)
            << "The portal's picture (100x50) does not show the desktop (1040x480)";
    }

    void aMissingOrMisbehavingPortalFailsInTime()
    {
        QFETCH(int, answer);
        QFETCH(QString, error);
        QDBusConnection portalBus = QDBusConnection::connectToBus(m_bareAddress, QStringLiteral("portal"));
        QDBusConnection clientBus = QDBusConnection::connectToBus(m_bareAddress, QStringLiteral("client"));
        const auto disconnect = qScopeGuard([] {
            QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
            QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        });
        QVERIFY(clientBus.isConnected());
        StubPortal stub(portalBus);
        stub.pictureFile = m_dir.filePath(QStringLiteral("small.png"));
        QVERIFY(TestScreenX11::pattern(QSize(100, 50), 0).save(stub.pictureFile));
        if (answer >= 0) {
            stub.answer = StubPortal::Answer(answer);
            QVERIFY(portalBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &stub,
                                             QDBusConnection::ExportAllSlots));
            QVERIFY(portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        }
        LogRecorder log;
        CaptureServicePortal service(clientBus,
                                     {std::chrono::milliseconds(500), std::chrono::milliseconds(500)});
        const QString path = reservedPath(QStringLiteral("nothing.png"));
        QVERIFY(!awaitTask(service.captureScreen(path, CaptureTarget{.monitor = 0})));
        QCOMPARE(contentsOf(path), QByteArray());
        QCOMPARE(log.lines(QStringLiteral("CaptureService")),
                 QStringList{"Screen capture failed | " + error});
    }
};

int main(int argc, char **argv)
{
    return runTestInSwaySession<TstCaptureServicePortal>(kOutputs, argc, argv);
}

#include "tst_capture_service_portal.moc"
