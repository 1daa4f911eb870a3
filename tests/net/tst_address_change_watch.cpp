#include "net/network_state/address_change_watch_linux.h"

#include <QProcess>
#include <QTest>

#include <sched.h>

using namespace Glintpane;
using namespace std::chrono_literals;

// The kernel's reports of addresses and links, heard in a network namespace of the
// test's own (a veth pair there): one burst of changes makes one call, and a later burst
// one more.

namespace {

// One shell line, so that its changes reach the kernel within a few milliseconds.
bool inNamespace(const QString &commandLine)
{
    QProcess process;
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), commandLine});
    return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

class TestAddressChangeWatch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (unshare(CLONE_NEWNET) != 0)
            QSKIP("cannot make a network namespace here");
        if (!inNamespace(QStringLiteral("ip link add gp0 type veth peer name gp1")))
            QSKIP("cannot make links in the test's own network namespace");
    }

    void aBurstMakesOneCall()
    {
        int calls = 0;
        AddressChangeWatchLinux watch([&calls] { ++calls; }, 200ms);
        QVERIFY(watch.isWatching());

        // Up with an address, a second one, the first one gone: one burst.
        QVERIFY(inNamespace(
            QStringLiteral("ip link set gp0 up && ip addr add 10.91.0.1/24 dev gp0 && "
                           "ip addr add 10.91.0.2/24 dev gp0 && ip addr del 10.91.0.1/24 dev gp0")));
        QTRY_COMPARE(calls, 1);

        // The link going down later is a burst of its own.
        QVERIFY(inNamespace(QStringLiteral("ip link set gp0 down")));
        QTRY_COMPARE(calls, 2);
    }
};

QTEST_MAIN(TestAddressChangeWatch)
#include "tst_address_change_watch.moc"
