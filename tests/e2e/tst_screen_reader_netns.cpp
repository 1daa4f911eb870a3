#include "support/netns_hosts.h"
#include "support/screen_reader_session.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// A first start as a person who hears the screen takes it: the whole application in a
// host of its own with Orca reading its display, driven by keys through the X server
// alone, and another device in a second host. What Orca speaks is read from its debug
// file, and the control the keyboard is on from the accessibility tree. The language
// box of the welcome pages says the chosen language and its list its rows; a pairing
// request over the welcome pages says who asks, and its approval is announced; the
// welcome pages come back and end with the application still running; the "Include
// cursor" switch says its new state; and the other device's screen is captured from
// its card.

namespace {

const QString kApp = QStringLiteral("10.82.0.1");
const QString kRequester = QStringLiteral("10.82.0.2");
const QString kPort = QStringLiteral("41283");
// Generous: what does come comes far sooner.
constexpr int kWaitMs = 30000;
// Tab presses before a control counts as out of reach.
constexpr int kTabLimit = 40;

} // namespace

class TstScreenReaderNetns : public QObject
{
    Q_OBJECT

private:
    NetnsHosts m_hosts{QStringLiteral(GLINTPANE_NETNS_HARNESS)};

    static bool press(NetnsProcess &app, const QString &keys)
    {
        const QString command = QStringLiteral("key ") + keys;
        app.send(command);
        return app.waitFor(QStringLiteral("DONE ") + command, kWaitMs);
    }

    // The node the accessibility tree says the keyboard is on, once it begins with
    // `prefix` ("push button|Approve"); empty when it does not come to that.
    static QString focusOn(NetnsProcess &app, const QString &prefix)
    {
        QElapsedTimer timer;
        timer.start();
        QString node;
        while (timer.elapsed() < kWaitMs) {
            app.send(QStringLiteral("focus"));
            node = app.takeLine(QStringLiteral("FOCUS "), kWaitMs).mid(6);
            if (node.startsWith(prefix))
                return node;
        }
        qWarning().noquote() << "the focus stayed on" << node << "not" << prefix;
        return {};
    }

    // Presses Tab (or `key`: "shift+Tab" goes back) until the keyboard is on the node
    // that begins with `prefix`.
    static QString tabTo(NetnsProcess &app, const QString &prefix, const QString &key = QStringLiteral("Tab"))
    {
        for (int i = 0; i < kTabLimit; ++i) {
            app.send(QStringLiteral("focus"));
            const QString node = app.takeLine(QStringLiteral("FOCUS "), kWaitMs).mid(6);
            if (node.startsWith(prefix))
                return node;
            if (!press(app, key))
                return {};
        }
        qWarning().noquote() << "Tab did not reach" << prefix;
        return {};
    }

    static bool heard(OrcaSpeechLog &speech, const QString &text)
    {
        if (speech.waitFor(text, kWaitMs))
            return true;
        qWarning().noquote() << "Orca did not say" << text << "; it said:\n  " + speech.spoken().join("\n  ");
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // scripts/setup.sh installs it; a machine without it cannot run this road.
        if (!QFileInfo::exists(QStringLiteral("/usr/bin/orca")))
            QSKIP("Orca is not installed (scripts/setup.sh installs it)");
        GLINTPANE_START_NETNS_HOSTS(m_hosts, {"--hosts", "2", "--subnet", "10.82.0"});
    }

    void cleanupTestCase() { QVERIFY(m_hosts.stop()); }

    // The language list opened once, then the welcome pages finished: the application
    // goes on (its list's rows, read by Orca, once took it down as the pages went).
    void welcomeEndsWithTheListReadOnce()
    {
        QTemporaryDir data;
        NetnsProcess app(m_hosts, 1, QStringLiteral(GLINTPANE_APP_PEER),
                         {"--data", data.path(), "--screen-reader"});
        QVERIFY(!app.takeLine("SPEECH-LOG ", kWaitMs).isEmpty());
        QVERIFY(!tabTo(app, "combo box|Language").isEmpty());
        QVERIFY(press(app, "space"));
        QVERIFY(press(app, "Down"));
        QVERIFY(press(app, "Escape"));
        QVERIFY(!tabTo(app, "push button|Close").isEmpty());
        QVERIFY(press(app, "Return"));
        app.send("ping");
        QVERIFY(app.waitFor("PONG", kWaitMs));
        QVERIFY(!tabTo(app, "push button|Capture").isEmpty());
        QVERIFY(!app.heard("EXIT "));
    }

    void firstStartHeardAndKeyed()
    {
        // The other device first, on the port of a first start, as tst_app_netns has it.
        NetnsProcess requester(m_hosts, 2, QStringLiteral(GLINTPANE_CAPTURE_PEER),
                               {"--identity", "client", "--port", kPort, "--peer-ip", kApp, "--unpaired"});
        QVERIFY(requester.waitFor("READY " + kPort, kWaitMs));
        QTemporaryDir data;
        NetnsProcess app(m_hosts, 1, QStringLiteral(GLINTPANE_APP_PEER),
                         {"--data", data.path(), "--screen-reader"});
        const QStringList ready = app.takeLine("READY ", kWaitMs).split(u' ');
        QCOMPARE(ready.size(), 4);
        const QString fingerprint = ready[2];
        const QString log = app.takeLine("SPEECH-LOG ", kWaitMs).mid(11);
        QVERIFY(!log.isEmpty());
        OrcaSpeechLog speech(log);

        // The language box says the chosen language; its open list says the row the
        // arrows are on; Escape closes it unchanged.
        QVERIFY(!tabTo(app, "combo box|Language: English").isEmpty());
        QVERIFY(heard(speech, "Language: English combo box"));
        QVERIFY(press(app, "space"));
        QVERIFY(!focusOn(app, "list item|English").isEmpty());
        QVERIFY(heard(speech, "English"));
        QVERIFY(press(app, "Down"));
        QVERIFY(!focusOn(app, "list item|").isEmpty());
        QVERIFY(press(app, "Escape"));
        QVERIFY(!focusOn(app, "combo box|Language: English").isEmpty());

        // A pairing request over the welcome pages says who asks; its approval is
        // announced.
        requester.send(QStringLiteral("pair %1 %2 %3").arg(kApp, kPort, fingerprint));
        QCOMPARE(app.takeLine("PAIRING ", kWaitMs), QStringLiteral("PAIRING Host 2"));
        QVERIFY(heard(speech, "Pair with this device? Host 2, " + kRequester));
        QVERIFY(!tabTo(app, "push button|Approve").isEmpty());
        QVERIFY(press(app, "Return"));
        QVERIFY(heard(speech, "Paired with Host 2"));
        QVERIFY(requester.waitFor("DONE pair", kWaitMs));

        // The welcome pages are back under it, and end with the application running.
        QVERIFY(!tabTo(app, "push button|Close").isEmpty());
        QVERIFY(press(app, "Return"));

        // "Include cursor" is a switch that says its new state.
        QVERIFY(!tabTo(app, "push button|Settings").isEmpty());
        QVERIFY(press(app, "Return"));
        const QString cursor = tabTo(app, "check box|Include cursor");
        QVERIFY(!cursor.isEmpty());
        const bool wasOn = cursor.section(u'|', 2).split(u',').contains("checked");
        QVERIFY(press(app, "space"));
        QVERIFY(heard(speech, wasOn ? "not checked" : "checked"));
        const QString switched = focusOn(app, "check box|Include cursor");
        QCOMPARE(switched.section(u'|', 2).split(u',').contains("checked"), !wasOn);

        // The other device's card captures its screen into the Gallery.
        QVERIFY(!tabTo(app, "push button|Capture", "shift+Tab").isEmpty());
        QVERIFY(press(app, "Return"));
        QVERIFY(!tabTo(app, "push button|Host 2").isEmpty());
        QVERIFY(press(app, "Return"));
        QVERIFY(!app.takeLine("GALLERY ", kWaitMs).isEmpty());

        app.send("ping");
        QVERIFY(app.waitFor("PONG", kWaitMs));
        QVERIFY(!app.heard("EXIT "));
    }
};

QTEST_GUILESS_MAIN(TstScreenReaderNetns)
#include "tst_screen_reader_netns.moc"
