#include "net/dnssd/avahi_txt_entries.h"
#include "net/dnssd/mdns_advertised_service.h"
#include "net/dnssd/mdns_candidates.h"

#include <QTest>

using namespace Glintpane;

using QStringMap = QMap<QString, QString>;

// Each string behind its length byte, as a TXT record carries them.
QByteArray txtWire(const QList<QByteArray> &strings)
{
    QByteArray wire;
    for (const QByteArray &text : strings)
        wire += char(text.size()) + text;
    return wire;
}

class TstMdnsRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void instanceName_data()
    {
        QTest::addColumn<QString>("deviceName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Desk"
                               << "Desk";
        QTest::newRow("empty") << ""
                               << "Glintpane";
        QTest::newRow("three blanks") << "   "
                                      << "Glintpane";
        QTest::newRow("surrounding blanks kept") << "  Desk "
                                                 << "  Desk ";
        QTest::newRow("63 bytes kept") << QString(63, u'a') << QString(63, u'a');
        QTest::newRow("64 bytes cut") << QString(64, u'a') << QString(63, u'a');
        // 31 two-byte letters are 62 bytes; a 32nd would make 64.
        QTest::newRow("cut between characters") << QString(40, QChar(0x00E9)) << QString(31, QChar(0x00E9));
        QTest::newRow("never halves a surrogate pair")
            << QString(60, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80") << QString(60, u'a');
    }

    void instanceName()
    {
        QFETCH(QString, deviceName);
        QFETCH(QString, expected);
        QCOMPARE(mdnsInstanceName(deviceName), expected);
        QVERIFY(mdnsInstanceName(deviceName).toUtf8().size() <= 63);
    }

    // TXT strings as they come off the wire (length-prefixed), read into entries.
    void txtEntries_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QStringMap>("expected");
        QTest::newRow("pairs") << txtWire({"v=G10", "fp=abcdef", "ip4=10.0.0.2"})
                               << QStringMap{{"v", "G10"}, {"fp", "abcdef"}, {"ip4", "10.0.0.2"}};
        QTest::newRow("key alone, empty value, = in the value")
            << txtWire({"fp", "ip4=", "v=a=b"}) << QStringMap{{"fp", ""}, {"ip4", ""}, {"v", "a=b"}};
        QTest::newRow("bytes that are not UTF-8")
            << txtWire({"v=\xff\xfe"}) << QStringMap{{"v", QString(2, QChar::ReplacementCharacter)}};
        QTest::newRow("nothing") << QByteArray() << QStringMap{};
    }

    void txtEntries()
    {
        QFETCH(QByteArray, wire);
        QFETCH(QStringMap, expected);
        AvahiStringList *list = nullptr;
        QCOMPARE(avahi_string_list_parse(wire.constData(), size_t(wire.size()), &list), 0);
        const QMap<QString, QString> entries = ::txtEntries(list);
        avahi_string_list_free(list);
        QCOMPARE(entries, expected);
    }

    void ip4Txt_data()
    {
        QTest::addColumn<QStringList>("localIps");
        QTest::addColumn<QString>("expected");
        QStringList twenty;
        for (int i = 0; i < 20; ++i)
            twenty << QStringLiteral("192.168.100.%1").arg(100 + i); // 15 characters each
        QStringList fifteen = twenty.mid(0, 15);
        QTest::newRow("twenty long addresses keep fifteen") << twenty << fifteen.join(u',');
        QTest::newRow("no IPv4 address") << QStringList{"fe80::1", "host.local"} << "";
        QTest::newRow("nothing") << QStringList() << "";
        QTest::newRow("IPv6 and names left out")
            << QStringList{"fe80::1", "10.0.0.2", "10.7", "192.168.1.5"} << "10.0.0.2,192.168.1.5";
    }

    void ip4Txt()
    {
        QFETCH(QStringList, localIps);
        QFETCH(QString, expected);
        const QString txt = buildIp4Txt(localIps);
        QCOMPARE(txt, expected);
        QVERIFY(txt.size() <= 251);
    }

    void advertisedTxt()
    {
        const QString fp = QStringLiteral("a1b2c3d4e5f60718293a4b5c6d7e8f9012345678");
        const DnsSdServiceInfo with = mdnsAdvertisedService(" ", 41283, fp, {"10.0.0.2"});
        QCOMPARE(with.name, QStringLiteral("Glintpane"));
        QCOMPARE(with.type, QStringLiteral("_korvel-glintpan._tcp"));
        QCOMPARE(with.port, 41283);
        QCOMPARE(with.txt, (QMap<QString, QString>{{"v", "G10"}, {"fp", fp}, {"ip4", "10.0.0.2"}}));
        const DnsSdServiceInfo without = mdnsAdvertisedService("Desk", 41283, fp, {"fe80::1"});
        QVERIFY(!without.txt.contains("ip4"));
    }

    void candidates_data()
    {
        QTest::addColumn<QString>("ip4");
        QTest::addColumn<QStringList>("hostAddresses");
        QTest::addColumn<QStringList>("localIps");
        QTest::addColumn<QString>("known");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("same /24 before the other private network")
            << "10.0.0.7,192.168.1.20" << QStringList() << QStringList{"192.168.1.5", "10.0.0.2"} << ""
            << QStringList{"192.168.1.20", "10.0.0.7"};
        QTest::newRow("no local network in common keeps the TXT order")
            << "10.0.0.7,192.168.1.20" << QStringList() << QStringList{"172.20.0.5"} << ""
            << QStringList{"10.0.0.7", "192.168.1.20"};
        QTest::newRow("the known address comes first")
            << "192.168.1.20,10.0.0.7" << QStringList() << QStringList{"192.168.1.5"} << "10.0.0.7"
            << QStringList{"10.0.0.7", "192.168.1.20"};
        QTest::newRow("only IPv4 literals survive")
            << " ,192.168.1.20, ,,fe80::1,,host.local" << QStringList() << QStringList() << ""
            << QStringList{"192.168.1.20"};
        QTest::newRow("host addresses after TXT, without repeats")
            << "192.168.1.20" << QStringList{"192.168.1.20", "fe80::2", "192.168.1.21"} << QStringList() << ""
            << QStringList{"192.168.1.20", "192.168.1.21"};
        QTest::newRow("/16 neighbour, private, link-local, public")
            << "8.8.8.8,169.254.3.4,172.16.9.9,10.1.200.3" << QStringList() << QStringList{"10.1.0.9"} << ""
            << QStringList{"10.1.200.3", "172.16.9.9", "169.254.3.4", "8.8.8.8"};
        QTest::newRow("nothing") << "" << QStringList() << QStringList{"10.0.0.2"} << "" << QStringList();
        QTest::newRow("addresses no other host has")
            << "127.0.0.1,127.1.2.3,0.0.0.0,224.0.0.251,239.255.255.250,240.0.0.1,255.255.255.255,10.0.0.7"
            << QStringList{"127.0.0.1"} << QStringList{"10.0.0.2"} << "" << QStringList{"10.0.0.7"};
        QTest::newRow("this device's own addresses")
            << "10.0.0.2,10.0.0.7,192.168.1.5" << QStringList{"192.168.1.5"}
            << QStringList{"192.168.1.5", "10.0.0.2"} << "" << QStringList{"10.0.0.7"};
        QTest::newRow("written plainly, then compared")
            << "010.000.000.007,10.0.0.7,127.000.000.001,10.0.0.002" << QStringList()
            << QStringList{"10.0.0.2"} << "" << QStringList{"10.0.0.7"};
    }

    void candidates()
    {
        QFETCH(QString, ip4);
        QFETCH(QStringList, hostAddresses);
        QFETCH(QStringList, localIps);
        QFETCH(QString, known);
        QFETCH(QStringList, expected);
        DnsSdServiceInfo service{.name = "Peer", .hostAddresses = hostAddresses};
        if (!ip4.isEmpty())
            service.txt.insert("ip4", ip4);
        const auto knownIp = known.isEmpty() ? std::nullopt : std::optional<QString>(known);
        QCOMPARE(candidateAddresses(service, localIps, knownIp), expected);
    }

    void rank_data()
    {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QStringList>("localIps");
        QTest::addColumn<int>("score");
        const QStringList locals{"192.168.1.5", "10.0.0.2"};
        QTest::newRow("first local /24") << "192.168.1.20" << locals << 900;
        QTest::newRow("second local /24") << "10.0.0.7" << locals << 899;
        QTest::newRow("second local /16") << "10.0.9.7" << locals << 699;
        QTest::newRow("private") << "172.31.0.1" << locals << 300;
        QTest::newRow("just outside 172.16/12") << "172.32.0.1" << locals << 0;
        QTest::newRow("link-local") << "169.254.1.1" << locals << 100;
        QTest::newRow("public") << "1.1.1.1" << locals << 0;
        QTest::newRow("malformed local addresses are skipped but counted")
            << "10.0.0.7" << QStringList{"fe80::1", "10.0.0.300", "10.0.0.2"} << 898;
    }

    void rank()
    {
        QFETCH(QString, candidate);
        QFETCH(QStringList, localIps);
        QFETCH(int, score);
        QCOMPARE(rankCandidateAddress(candidate, localIps, std::nullopt), score);
    }
};

QTEST_GUILESS_MAIN(TstMdnsRecords)
#include "tst_mdns_records.moc"
