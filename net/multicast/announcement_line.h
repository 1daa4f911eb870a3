#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

namespace Glintpane {

// A datagram that could not be read at all (not UTF-8).
class AnnouncementError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The line "G10|<fingerprint>|<port>", or "G10|<fingerprint>|exit" when leaving (no port).
QByteArray announcementLine(const QString &fingerprint, std::optional<quint16> port);

// What a received line says, by the receiver's rules: at least three "|"-separated
// fields (later ones ignored), a first field that begins with the token's first letter,
// and a fingerprint of 40 hex digits that is not our own (compared exactly). The port
// must be a number from 1 to 65535.
struct AnnouncementLine
{
    enum class Kind { ignored, exit, announce, invalidPort };

    Kind kind = Kind::ignored;
    QString fingerprint{};
    quint16 port = 0;    // announce only
    QString portField{}; // the third field as sent
};

inline constexpr qsizetype kMaxAnnouncementBytes = 512;

// Throws AnnouncementError when the bytes are not valid UTF-8.
AnnouncementLine parseAnnouncementLine(const QByteArray &datagram, const QString &ownFingerprint);

} // namespace Glintpane
