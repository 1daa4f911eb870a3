// A UDP announcement datagram, read as the multicast listener reads it. A line read
// as an announcement or a farewell must say the same when we write it back.

#include "net/multicast/announcement_line.h"

#include <cstdint>
#include <cstdlib>

using namespace Glintpane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString ownFingerprint = QStringLiteral("ownfingerprint");
    AnnouncementLine line;
    try {
        line = parseAnnouncementLine(datagram, ownFingerprint);
    } catch (const AnnouncementError &) {
        return 0;
    }
    if (line.kind == AnnouncementLine::Kind::ignored || line.kind == AnnouncementLine::Kind::invalidPort)
        return 0;
    if (line.fingerprint == ownFingerprint ||
        (line.kind == AnnouncementLine::Kind::announce && line.port == 0))
        std::abort();
    // A fingerprint with "|" in it cannot be written back as one field.
    if (line.fingerprint.contains(u'|'))
        std::abort();
    const std::optional<quint16> port =
        line.kind == AnnouncementLine::Kind::announce ? std::optional<quint16>(line.port) : std::nullopt;
    const AnnouncementLine again =
        parseAnnouncementLine(announcementLine(line.fingerprint, port), ownFingerprint);
    if (again.kind != line.kind || again.fingerprint != line.fingerprint || again.port != line.port)
        std::abort();
    return 0;
}
