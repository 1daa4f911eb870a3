#include "core/texts/peer_text.h"

#include <QList>

namespace Glintpane {

namespace {

bool isShownAsIs(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        break;
    }
    // Bidirectional embeddings, overrides and isolates, and the directional marks: they
    // make a text read differently from how it is stored.
    return !(c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069));
}

} // namespace

QString peerText(const QString &text, qsizetype maxCharacters)
{
    QString shown;
    qsizetype characters = 0;
    for (const char32_t c : text.toUcs4()) {
        if (!isShownAsIs(c))
            continue;
        if (++characters > maxCharacters)
            break;
        shown.append(QChar::fromUcs4(c));
    }
    return shown;
}

} // namespace Glintpane
