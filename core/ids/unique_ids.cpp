#include "core/ids/unique_ids.h"

#include <QMutex>
#include <QRandomGenerator>
#include <QUuid>

#include <array>
#include <chrono>

namespace Glintpane {

namespace {

// 100-nanosecond intervals between the start of the Gregorian calendar
// (1582-10-15) and the Unix epoch.
constexpr quint64 gregorianToUnixTicks = 0x01B21DD213814000ULL;

QString hexOf(const std::array<quint8, 16> &bytes)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(bytes.data()), bytes.size()).toHex());
}

class TimeBasedIdSource
{
public:
    TimeBasedIdSource()
    {
        auto *random = QRandomGenerator::system();
        m_clockSequence = quint16(random->bounded(0x4000));
        for (auto &b : m_node)
            b = quint8(random->bounded(256));
        // The multicast bit marks a node that is not a network card's address.
        m_node[0] |= 0x01;
    }

    QString next()
    {
        QMutexLocker lock(&m_mutex);
        const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        quint64 ticks =
            quint64(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100) +
            gregorianToUnixTicks;
        // Two ids in the same tick, or a clock set back, still give distinct ids.
        if (ticks <= m_lastTicks)
            ticks = m_lastTicks + 1;
        m_lastTicks = ticks;

        std::array<quint8, 16> b{};
        const quint32 timeLow = quint32(ticks & 0xFFFFFFFFULL);
        const quint16 timeMid = quint16((ticks >> 32) & 0xFFFF);
        const quint16 timeHigh = quint16((ticks >> 48) & 0x0FFF) | 0x1000;
        b[0] = quint8(timeLow >> 24);
        b[1] = quint8(timeLow >> 16);
        b[2] = quint8(timeLow >> 8);
        b[3] = quint8(timeLow);
        b[4] = quint8(timeMid >> 8);
        b[5] = quint8(timeMid);
        b[6] = quint8(timeHigh >> 8);
        b[7] = quint8(timeHigh);
        b[8] = quint8(((m_clockSequence >> 8) & 0x3F) | 0x80);
        b[9] = quint8(m_clockSequence);
        for (int i = 0; i < 6; ++i)
            b[10 + i] = m_node[i];
        return hexOf(b);
    }

private:
    QMutex m_mutex;
    quint64 m_lastTicks = 0;
    quint16 m_clockSequence = 0;
    std::array<quint8, 6> m_node{};
};

} // namespace

QString newTimeBasedId()
{
    static TimeBasedIdSource source;
    return source.next();
}

QString newRandomId()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

} // namespace Glintpane
