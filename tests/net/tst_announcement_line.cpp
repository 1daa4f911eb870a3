#include "net/multicast/announcement_line.h"

#include <QTest>

using namespace Glintpane;

using Kind = AnnouncementLine::Kind;
Q_DECLARE_METATYPE(AnnouncementLine::Kind)

namespace {
const QString kOwn = QStringLiteral("00112233445566778899aabbccddeeff00112233");
const QString kPeer = QStringLiteral("a1b2c3d4e5f60718293a4b5c6d7e8f9012345678");
} // namespace

class TstAnnouncementLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesTheLine()
    {
        QCOMPARE(announcementLine(kPeer, 41283), QByteArray("G10|" + kPeer.toLatin1() + "|41283"));
        QCOMPARE(announcementLine(kPeer, std::nullopt), QByteArray("G10|" + kPeer.toLatin1() + "|exit"));
    }

    void readsByTheReceiversRules_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("portField");

        const QByteArray peer = kPeer.toLatin1();
        QTest::newRow("announcement") << "G10|" + peer + "|41283" << Kind::announce << 41283 << "41283";
        QTest::newRow("lowest port") << "G10|" + peer + "|1" << Kind::announce << 1 << "1";
        QTest::newRow("highest port") << "G10|" + peer + "|65535" << Kind::announce << 65535 << "65535";
        QTest::newRow("fields after the third are ignored")
            << "G10|" + peer + "|41283|extra|more" << Kind::announce << 41283 << "41283";
        QTest::newRow("another version of the same protocol")
            << "G2|" + peer + "|41283" << Kind::announce << 41283 << "41283";
        QTest::newRow("exit") << "G10|" + peer + "|exit" << Kind::exit << 0 << "exit";
        QTest::newRow("port 0") << "G10|" + peer + "|0" << Kind::invalidPort << 0 << "0";
        QTest::newRow("port 65536") << "G10|" + peer + "|65536" << Kind::invalidPort << 0 << "65536";
        QTest::newRow("port 70000") << "G10|" + peer + "|70000" << Kind::invalidPort << 0 << "70000";
        QTest::newRow("negative port") << "G10|" + peer + "|-80" << Kind::invalidPort << 0 << "-80";
        QTest::newRow("port of letters") << "G10|" + peer + "|http" << Kind::invalidPort << 0 << "http";
        QTest::newRow("empty port") << "G10|" + peer + "|" << Kind::invalidPort << 0 << "";
        QTest::newRow("exit in capitals is not an exit")
            << "G10|" + peer + "|EXIT" << Kind::invalidPort << 0 << "EXIT";
        QTest::newRow("two fields") << "G10|" + peer << Kind::ignored << 0 << "";
        QTest::newRow("one field") << QByteArray("G10") << Kind::ignored << 0 << "";
        QTest::newRow("empty datagram") << QByteArray() << Kind::ignored << 0 << "";
        QTest::newRow("other token letter") << "H10|" + peer + "|41283" << Kind::ignored << 0 << "";
        QTest::newRow("token letter in lower case") << "g10|" + peer + "|41283" << Kind::ignored << 0 << "";
        QTest::newRow("own fingerprint") << "G10|" + kOwn.toLatin1() + "|41283" << Kind::ignored << 0 << "";
        QTest::newRow("own fingerprint leaving")
            << "G10|" + kOwn.toLatin1() + "|exit" << Kind::ignored << 0 << "";
        QTest::newRow("own fingerprint in capitals is another device")
            << "G10|" + kOwn.toUpper().toLatin1() + "|41283" << Kind::announce << 41283 << "41283";
    }

    void readsByTheReceiversRules()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(Kind, kind);
        QFETCH(int, port);
        QFETCH(QString, portField);

        const AnnouncementLine line = parseAnnouncementLine(datagram, kOwn);
        QCOMPARE(line.kind, kind);
        if (kind == Kind::ignored)
            return;
        QCOMPARE(line.port, port);
        QCOMPARE(line.portField, portField);
        QVERIFY(!line.fingerprint.isEmpty());
    }

    void refusesBytesThatAreNotUtf8()
    {
        QVERIFY_THROWS_EXCEPTION(AnnouncementError, parseAnnouncementLine("G10|\xff\xfe|41283", kOwn));
    }
};

QTEST_GUILESS_MAIN(TstAnnouncementLine)
#include "tst_announcement_line.moc"
