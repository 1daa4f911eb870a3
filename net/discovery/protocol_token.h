#pragma once

#include <QString>

// The protocol token that announcements, TXT records and descriptions carry. A peer
// speaks our protocol when its token begins with the same letter.
inline const QString kProtocolToken = QStringLiteral("G10");

inline bool sharesProtocolLetter(const QString &token)
{
    return token.startsWith(kProtocolToken.front());
}
