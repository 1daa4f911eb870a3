#include "net/dnssd/avahi_dns_sd.h"
#include "net/dnssd/mdns_service.h"
#include "support/discovery_fixture.h"
#include "support/log_recorder.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Glintpane;

// Avahi without its daemon. The system bus is pointed at a socket that does not exist,
// so this never reaches the machine's own bus or daemon.
class TstAvahiDnsSd : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + m_dir.filePath("no-bus").toUtf8());
    }

    void noBusIsLoggedAndDiscoveryGoesOn()
    {
        LogRecorder records;
        DiscoveryFixture app;
        MdnsService service(std::make_unique<AvahiDnsSd>(), app.context(), app.hooks());
        for (int attempt = 0; attempt < 2; ++attempt) {
            QCoro::waitFor(service.startAdvertising(41283));
            QCoro::waitFor(service.startBrowsing());
        }
        QVERIFY(!service.isAdvertising());
        QVERIFY(!service.isBrowsing());
        QCoro::waitFor(service.stopAdvertising());
        QCoro::waitFor(service.stopBrowsing());

        const QStringList warnings = records.lines(QStringLiteral("Mdns"));
        QCOMPARE(warnings.size(), 4);
        QCOMPARE(warnings[0], QStringLiteral("Failed to advertise mDNS service | Daemon not running"));
        QCOMPARE(warnings[1], QStringLiteral("Failed to start mDNS browse | Daemon not running"));
        QCOMPARE(app.log.size(), 4);
        QCOMPARE(app.log[0], QStringLiteral("[mDNS] Advertise failed: Daemon not running"));
        QCOMPARE(app.log[1], QStringLiteral("[mDNS] Browse failed: Daemon not running"));
    }
};

QTEST_GUILESS_MAIN(TstAvahiDnsSd)
#include "tst_avahi_dns_sd.moc"
