#include "core/texts/peer_text.h"

#include <QList>

namespace Glintpane {

namespace {

// Enough for every script's own stacks (Vietnamese tone over a vowel mark, Arabic
// shadda with a vowel, Tibetan stacked letters, Hebrew points); a longer run only
// piles marks over the lines above and below.
constexpr int kMarksPerLetter = 4;

// Characters that draw nothing or change how the text around them is drawn: the
// controls, the line and paragraph separators, every format character (the zero-width
// space and joiners, the word joiner, the byte-order mark, the soft hyphen, the Arabic
// letter mark and the other directional marks, embeddings, overrides and isolates,
// the tags), and the invisible characters that are not format characters: the
// variation selectors, the combining grapheme joiner, the Hangul and Khmer fillers.
bool isHidden(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        break;
    }
    return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) || (c >= 0x180B && c <= 0x180F) ||
           c == 0x034F || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 || c == 0x3164 ||
           c == 0xFFA0;
}

bool isMark(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

QString withoutHidden(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (!isHidden(c))
            kept.append(QChar::fromUcs4(c));
    }
    return kept;
}

} // namespace

QString peerText(const QString &text, qsizetype maxCharacters)
{
    // Composed first, so that a letter sent as its base and marks counts as one letter.
    const QString composed = withoutHidden(text).normalized(QString::NormalizationForm_C);
    QString shown;
    qsizetype characters = 0;
    int marks = 0;
    for (const char32_t c : composed.toUcs4()) {
        if (isMark(c)) {
            if (++marks > kMarksPerLetter)
                continue;
        } else {
            marks = 0;
        }
        if (++characters > maxCharacters)
            break;
        shown.append(QChar::fromUcs4(c));
    }
    return shown;
}

QString nameAsRead(const QString &name)
{
    // Compatibility forms (full-width letters, ligatures, styled letters) become the
    // letters they stand for, and a letter and its marks come apart, so that the marks
    // can go too.
    const QString decomposed = withoutHidden(name).normalized(QString::NormalizationForm_KD).toCaseFolded();
    QString read;
    read.reserve(decomposed.size());
    for (const char32_t c : decomposed.toUcs4()) {
        if (!isMark(c) && !QChar::isSpace(c))
            read.append(QChar::fromUcs4(c));
    }
    return read.normalized(QString::NormalizationForm_KC);
}

} // namespace Glintpane
