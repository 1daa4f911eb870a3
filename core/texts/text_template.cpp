#include "core/texts/text_template.h"

namespace Glintpane {

namespace {

bool isNameStart(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// The end of a placeholder's name when `open` is the "{" of one, else -1.
qsizetype placeholderEnd(const QString &source, qsizetype open)
{
    qsizetype i = open + 1;
    if (i >= source.size() || !isNameStart(source[i]))
        return -1;
    while (i < source.size() && isNameChar(source[i]))
        ++i;
    return i < source.size() && source[i] == QLatin1Char('}') ? i : -1;
}

} // namespace

TextTemplate::TextTemplate(const QString &source)
{
    QString literal;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const qsizetype close = source[i] == QLatin1Char('{') ? placeholderEnd(source, i) : -1;
        if (close < 0) {
            literal += source[i];
            continue;
        }
        if (!literal.isEmpty())
            m_pieces.append({false, std::exchange(literal, {})});
        m_pieces.append({true, source.mid(i + 1, close - i - 1)});
        i = close;
    }
    if (!literal.isEmpty())
        m_pieces.append({false, literal});
}

QStringList TextTemplate::placeholders() const
{
    QStringList names;
    for (const Piece &piece : m_pieces) {
        if (piece.isPlaceholder)
            names.append(piece.text);
    }
    return names;
}

QString TextTemplate::format(const QVariantMap &values) const
{
    QString out;
    for (const Piece &piece : m_pieces) {
        if (!piece.isPlaceholder) {
            out += piece.text;
            continue;
        }
        const auto value = values.constFind(piece.text);
        if (value == values.constEnd())
            out += QLatin1Char('{') + piece.text + QLatin1Char('}');
        else
            out += value->toString();
    }
    return out;
}

} // namespace Glintpane
