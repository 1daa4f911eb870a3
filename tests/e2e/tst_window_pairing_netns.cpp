#include "support/netns_hosts.h"

#include <QDir>
#include <QTest>

// Two whole instances with their real windows in hosts of their own (network namespaces
// on a private switch), driven through their controls: one finds the other in the
// add-device panel (or, with discovery off on both, looks it up by its address) and asks
// to pair; the other's user switches screen capture off in the edit dialog and approves.
// The requester then lists the device on its devices page, and its capture request is
// refused for want of the permission. A requester of its own making (the hostile peer's
// client) asks under a saved device's name with invisible characters in it, and the
// approval page tells it apart from that device; when it hangs up, the page closes and
// nothing is saved. With GLINTPANE_VIEW_SHOTS set to a folder the windows are also saved
// as pictures there.

namespace {

const QString kRequester = QStringLiteral("10.82.0.1");
const QString kApprover = QStringLiteral("10.82.0.2");
constexpr int kPort = 41330;
// Generous: a line that does come comes far sooner.
constexpr int kWaitMs = 60000;

} // namespace

class TstWindowPairingNetns : public QObject
{
    Q_OBJECT

private:
    NetnsHosts m_hosts{QStringLiteral(GLINTPANE_NETNS_HARNESS)};

    std::unique_ptr<NetnsProcess> instance(int host, const QString &identity, bool discovery)
    {
        QStringList arguments{"--identity", identity, "--port", QString::number(kPort)};
        if (!discovery)
            arguments.append("--no-discovery");
        auto process =
            std::make_unique<NetnsProcess>(m_hosts, host, QStringLiteral(GLINTPANE_WINDOW_PEER), arguments);
        return process;
    }

    // A client that asks the approver to pair, under any name.
    std::unique_ptr<NetnsProcess> hostileRequester()
    {
        return std::make_unique<NetnsProcess>(
            m_hosts, 1, QStringLiteral(GLINTPANE_HOSTILE_PEER),
            QStringList{"clients", "--host", kApprover, "--port", QString::number(kPort)});
    }

    // Runs a command and waits until it is done; false, with what was heard, otherwise.
    // Sends one command and waits for its own answer: the answer is taken out of what
    // was heard, so a command sent twice never returns on the first one's answer.
    static bool run(NetnsProcess &peer, const QString &command)
    {
        peer.send(command);
        const QString done = QStringLiteral("DONE ") + command;
        for (QString line = peer.takeLine(QStringLiteral("DONE "), kWaitMs); !line.isEmpty();
             line = peer.takeLine(QStringLiteral("DONE "), kWaitMs)) {
            if (line == done)
                return true;
        }
        return false;
    }

    static void shoot(NetnsProcess &peer, const QString &name)
    {
        const QString folder = qEnvironmentVariable("GLINTPANE_VIEW_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        run(peer, QStringLiteral("shot %1/%2.png").arg(folder, name));
    }

    // The approver switches screen capture off in the edit dialog, then approves.
    static void approveWithoutCapture(NetnsProcess &approver, const QString &shots)
    {
        QVERIFY(run(approver, "wait pairingAdvanced"));
        shoot(approver, shots + "_request");
        QVERIFY(run(approver, "click pairingAdvanced"));
        QVERIFY(run(approver, "click deviceEditCapture"));
        shoot(approver, shots + "_advanced");
        QVERIFY(run(approver, "click deviceEditOk"));
        QVERIFY(run(approver, "click pairingApprove"));
        QVERIFY(approver.waitFor("SNACK info Paired with Host 1", kWaitMs));
        approver.send("saved");
        QCOMPARE(approver.takeLine("SAVED ", kWaitMs), QStringLiteral("SAVED 1 Host 1|0|1"));
    }

    // The requester lists the device, and its capture request is refused.
    static void requesterListsItAndIsRefused(NetnsProcess &requester, const QString &shots)
    {
        QVERIFY(requester.waitFor("SNACK info Paired with Host 2", kWaitMs));
        requester.send("saved");
        QCOMPARE(requester.takeLine("SAVED ", kWaitMs), QStringLiteral("SAVED 1 Host 2|1|1"));
        QVERIFY(run(requester, "wait savedDevice_0"));
        requester.send("text savedDevice_0");
        QCOMPARE(requester.takeLine("TEXT ", kWaitMs), QStringLiteral("TEXT savedDevice_0 Host 2"));
        shoot(requester, shots + "_devices");

        QVERIFY(run(requester, QStringLiteral("capture %1 %2").arg(kApprover).arg(kPort)));
        QVERIFY(requester.waitFor("SNACK error Host 2: Screen capture permission is missing", kWaitMs));
        QVERIFY(!requester.heard("WARNING "));
    }

private Q_SLOTS:
    void initTestCase() { GLINTPANE_START_NETNS_HOSTS(m_hosts, {"--hosts", "2", "--subnet", "10.82.0"}); }

    void cleanupTestCase() { QVERIFY(m_hosts.stop()); }

    void pairsWithAFoundDeviceThroughTheWindows()
    {
        const auto requester = instance(1, "client", true);
        const auto approver = instance(2, "server", true);
        QVERIFY(requester->waitFor(QStringLiteral("READY %1").arg(kPort), kWaitMs));
        QVERIFY(approver->waitFor(QStringLiteral("READY %1").arg(kPort), kWaitMs));

        QVERIFY(run(*requester, "tab 2"));
        QVERIFY(run(*requester, "wait noSavedDevices"));
        QVERIFY(run(*requester, "click addDeviceButton"));
        // The panel's own scan finds the other side.
        QVERIFY(run(*requester, "wait unsavedDevice_0"));
        requester->send("text unsavedDevice_0");
        QCOMPARE(requester->takeLine("TEXT ", kWaitMs), QStringLiteral("TEXT unsavedDevice_0 Host 2"));
        shoot(*requester, "found_panel");
        // A found device is paired without the confirmation sheet.
        QVERIFY(run(*requester, "click unsavedDevice_0"));
        QVERIFY(requester->waitFor("SNACK info Pairing request sent to Host 2", kWaitMs));

        approveWithoutCapture(*approver, "found");
        requesterListsItAndIsRefused(*requester, "found");
    }

    void pairsWithALookedUpAddressWithoutDiscovery()
    {
        const auto requester = instance(1, "client", false);
        const auto approver = instance(2, "server", false);
        QVERIFY(requester->waitFor(QStringLiteral("READY %1").arg(kPort), kWaitMs));
        QVERIFY(approver->waitFor(QStringLiteral("READY %1").arg(kPort), kWaitMs));

        QVERIFY(run(*requester, "tab 2"));
        QVERIFY(run(*requester, "click addDeviceButton"));
        QVERIFY(run(*requester, "wait noUnpairedDevices"));
        QVERIFY(run(*requester, "click lookUpIpAddress"));
        QVERIFY(run(*requester, "click addressField"));
        // No one there: the dialog says so and stays.
        QVERIFY(run(*requester, "type 10.82.0.9"));
        QVERIFY(run(*requester, "click addressSubmit"));
        QVERIFY(run(*requester, "wait lookupFailedRow"));
        shoot(*requester, "address_failed");
        QVERIFY(run(*requester, "click addressField"));
        QVERIFY(run(*requester, "select-all"));
        QVERIFY(run(*requester, QStringLiteral("type %1").arg(kApprover)));
        QVERIFY(run(*requester, "click addressSubmit"));
        // A device found by its address is paired only after the sheet's yes.
        QVERIFY(run(*requester, "wait confirmAction"));
        requester->send("text confirmAction");
        QCOMPARE(requester->takeLine("TEXT ", kWaitMs),
                 QStringLiteral("TEXT confirmAction Send Pairing Request"));
        shoot(*requester, "address_confirm");
        QVERIFY(run(*requester, "click confirmAction"));

        approveWithoutCapture(*approver, "address");
        requesterListsItAndIsRefused(*requester, "address");
    }

    // A saved device's name with zero-width characters in it reads as that name, and the
    // page, as drawn and as a screen reader hears it, says that this is another device.
    void lookAlikeNameIsToldApartOnTheApprovalPage()
    {
        const auto approver = instance(2, "server", false);
        QVERIFY(approver->waitFor(QStringLiteral("READY %1").arg(kPort), kWaitMs));
        QVERIFY(run(*approver, "save Desk PC"));
        const auto requester = hostileRequester();
        requester->send(QStringLiteral("pair D\u200Besk\u2060 \uFEFFPC\u200D"));
        QVERIFY(requester->waitFor("PAIR SENT", kWaitMs));

        QVERIFY(run(*approver, "wait pairingLookAlike"));
        approver->send("text pairingName");
        QCOMPARE(approver->takeLine("TEXT ", kWaitMs), QStringLiteral("TEXT pairingName Desk PC"));
        approver->send("accessible pairingLookAlike");
        QCOMPARE(approver->takeLine("ACCESSIBLE ", kWaitMs),
                 QStringLiteral("ACCESSIBLE pairingLookAlike Not your saved “Desk PC”: another device with "
                                "the same name"));
        shoot(*approver, "look_alike_request");
        QVERIFY(run(*approver, "click pairingDecline"));
        QVERIFY(requester->waitFor("PAIR ANSWER 403", kWaitMs));
        approver->send("saved");
        QCOMPARE(approver->takeLine("SAVED ", kWaitMs), QStringLiteral("SAVED 1 Desk PC|1|1"));
        QVERIFY(!approver->heard("WARNING "));
    }

    // A requester that hangs up while its page shows takes the page with it: the page
    // closes and nothing is saved, since the requester would never learn of an approval.
    void approvalPageClosesWhenTheRequesterHangsUp()
    {
        const auto approver = instance(2, "server", false);
        QVERIFY(approver->waitFor(QStringLiteral("READY %1").arg(kPort), kWaitMs));
        const auto requester = hostileRequester();
        requester->send("pair Laptop");
        QVERIFY(requester->waitFor("PAIR SENT", kWaitMs));
        QVERIFY(run(*approver, "wait pairingApprove"));

        requester->send("hangup");
        QVERIFY(requester->waitFor("HUNG UP", kWaitMs));
        QVERIFY(run(*approver, "gone pairingApprove"));
        QVERIFY(approver->waitFor(
            QStringLiteral("LOG [TCP] Pairing request withdrawn by Laptop, %1").arg(kRequester), kWaitMs));
        approver->send("saved");
        QCOMPARE(approver->takeLine("SAVED ", kWaitMs), QStringLiteral("SAVED 0"));
        QVERIFY(!approver->heard("WARNING "));
    }
};

QTEST_GUILESS_MAIN(TstWindowPairingNetns)
#include "tst_window_pairing_netns.moc"
