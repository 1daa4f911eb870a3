#pragma once

#include <QString>

#include <algorithm>

namespace Glintpane {

// The protocol token that announcements, TXT records and descriptions carry. A peer
// speaks our protocol when its token begins with the same letter.
inline const QString kProtocolToken = QStringLiteral("G10");

inline bool sharesProtocolLetter(const QString &token)
{
    return token.startsWith(kProtocolToken.front());
}

// Whether a text can be a certificate fingerprint: 40 hexadecimal digits (peers write
// them in lower case; a comparison ignores case). What discovery hears is dropped
// unless its fingerprint is one, before it costs anything.
inline bool isCertificateFingerprint(const QString &text)
{
    if (text.size() != 40)
        return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
}

} // namespace Glintpane
