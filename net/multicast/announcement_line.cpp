#include "net/multicast/announcement_line.h"

#include "net/discovery/protocol_token.h"

#include <QStringDecoder>
#include <QStringList>

namespace Glintpane {

namespace {
const QString kExit = QStringLiteral("exit");
const QChar kSeparator = u'|';
} // namespace

QByteArray announcementLine(const QString &fingerprint, std::optional<quint16> port)
{
    const QString last = port ? QString::number(*port) : kExit;
    return (kProtocolToken + kSeparator + fingerprint + kSeparator + last).toUtf8();
}

AnnouncementLine parseAnnouncementLine(const QByteArray &datagram, const QString &ownFingerprint)
{
    // An announcement is some 50 bytes; a large datagram is no one's announcement and is
    // not even decoded.
    if (datagram.size() > kMaxAnnouncementBytes)
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(datagram);
    if (decoder.hasError())
        throw AnnouncementError("Announcement is not valid UTF-8");

    const QStringList parts = text.split(kSeparator);
    if (parts.size() < 3 || !sharesProtocolLetter(parts[0]) || parts[1] == ownFingerprint ||
        !isCertificateFingerprint(parts[1]))
        return {};

    AnnouncementLine line{.fingerprint = parts[1], .portField = parts[2]};
    if (parts[2] == kExit) {
        line.kind = AnnouncementLine::Kind::exit;
        return line;
    }
    bool ok = false;
    const int port = parts[2].toInt(&ok);
    if (ok && port >= 1 && port <= 65535) {
        line.kind = AnnouncementLine::Kind::announce;
        line.port = static_cast<quint16>(port);
    } else {
        line.kind = AnnouncementLine::Kind::invalidPort;
    }
    return line;
}

} // namespace Glintpane
