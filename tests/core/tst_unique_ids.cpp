#include "core/ids/unique_ids.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <functional>

using namespace Glintpane;

namespace {

quint8 byteAt(const QString &id, int index)
{
    return quint8(id.mid(index * 2, 2).toUInt(nullptr, 16));
}

// Milliseconds since the Unix epoch held in a version 1 id.
qint64 timeBasedMillis(const QString &id)
{
    const quint64 low = id.mid(0, 8).toULongLong(nullptr, 16);
    const quint64 mid = id.mid(8, 4).toULongLong(nullptr, 16);
    const quint64 high = id.mid(12, 4).toULongLong(nullptr, 16) & 0x0FFF;
    const quint64 ticks = (high << 48) | (mid << 32) | low;
    return qint64((ticks - 0x01B21DD213814000ULL) / 10000);
}

} // namespace

class TestUniqueIds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shape_data();
    void shape();
    void timeBasedIdsCarryTheTimeAndARandomNode();
};

void TestUniqueIds::shape_data()
{
    QTest::addColumn<std::function<QString()>>("make");
    QTest::addColumn<int>("version");
    QTest::newRow("time-based") << std::function<QString()>(newTimeBasedId) << 1;
    QTest::newRow("random") << std::function<QString()>(newRandomId) << 4;
}

void TestUniqueIds::shape()
{
    QFETCH(std::function<QString()>, make);
    QFETCH(int, version);
    const QRegularExpression hex32(QStringLiteral("^[0-9a-f]{32}$"));
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const QString id = make();
        QVERIFY2(hex32.match(id).hasMatch(), qPrintable(id));
        QCOMPARE(byteAt(id, 6) >> 4, version);
        QCOMPARE(byteAt(id, 8) & 0xC0, 0x80); // the RFC 4122 variant
        seen.insert(id);
    }
    QCOMPARE(seen.size(), 1000);
}

void TestUniqueIds::timeBasedIdsCarryTheTimeAndARandomNode()
{
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QString first = newTimeBasedId();
    const QString second = newTimeBasedId();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(timeBasedMillis(first) >= before - 1 && timeBasedMillis(second) <= after + 1);
    QVERIFY(timeBasedMillis(first) <= timeBasedMillis(second));
    // A random node has its multicast bit set, which no network card's address has.
    QCOMPARE(byteAt(first, 10) & 0x01, 0x01);
    QCOMPARE(first.mid(20), second.mid(20));
}

QTEST_GUILESS_MAIN(TestUniqueIds)
#include "tst_unique_ids.moc"
