#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace Glintpane {

// A text with named placeholders written as {name}. It is split into its literal
// pieces and placeholders once, when its table is read, so filling it in is one pass
// and a value that itself holds "{n}" is shown as it is. A brace that does not
// enclose a name is part of the text.
class TextTemplate
{
public:
    TextTemplate() = default;
    explicit TextTemplate(const QString &source);

    // The placeholders' names in the order they appear, repeats included.
    QStringList placeholders() const;

    // A text value goes in unchanged, a number as its decimal digits; a placeholder
    // without a value stays as written.
    QString format(const QVariantMap &values = {}) const;

private:
    struct Piece
    {
        bool isPlaceholder;
        QString text; // the literal text, or the placeholder's name
    };
    QList<Piece> m_pieces;
};

} // namespace Glintpane
