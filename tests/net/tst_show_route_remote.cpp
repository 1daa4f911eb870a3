#include "core/startup/application_id.h"
#include "support/raw_tls_client.h"
#include "support/server_test_fixture.h"
#include "support/wait_until.h"

#include <QProcess>
#include <QTest>

#include <sched.h>

using namespace Glintpane;

namespace {

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

// "show" must follow only this computer's own second start. The test moves itself into a
// network namespace of its own and gives its loopback a second, non-loopback address,
// so that a request can really arrive from an address that is not 127.0.0.1.
class TestShowRouteRemote : public QObject
{
    Q_OBJECT

    const QString m_otherAddress = QStringLiteral("10.9.0.1");
    std::unique_ptr<ServerTestFixture> m_fixture;
    quint16 m_port = 0;

    int show(const QString &host)
    {
        RawTlsClient client(nullptr);
        if (!client.connectTo(m_port, 5000, host))
            return 0;
        client.send(rawRequest("POST", "/korvel/remote/show?token=" + kApplicationIdentifier.toLatin1()));
        return client.readResponse().value_or(RawResponse{}).status;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (unshare(CLONE_NEWNET) != 0)
            QSKIP("cannot make a network namespace here");
        if (!run("ip", {"link", "set", "lo", "up"}) ||
            !run("ip", {"addr", "add", m_otherAddress + "/32", "dev", "lo"}))
            QSKIP("cannot configure the test's own network namespace");
        m_fixture = std::make_unique<ServerTestFixture>();
        // Every interface, as the product serves: here only the namespace's loopback.
        m_fixture->options.listenAddress = QHostAddress(QHostAddress::AnyIPv4);
        m_fixture->create();
        m_port = m_fixture->start();
        QVERIFY(m_port);
    }

    void cleanupTestCase() { m_fixture.reset(); }

    void refusesAnotherAddress()
    {
        QCOMPARE(show(m_otherAddress), 403);
        QCOMPARE(show(QStringLiteral("127.0.0.1")), 200);
        QVERIFY(waitUntil([&] { return m_fixture->ui->requests.count("showWindow") == 1; }));
        QTest::qWait(20);
        QCOMPARE(m_fixture->ui->requests.count("showWindow"), 1);
    }
};

QTEST_GUILESS_MAIN(TestShowRouteRemote)
#include "tst_show_route_remote.moc"
