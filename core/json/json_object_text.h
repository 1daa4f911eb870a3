#pragma once

#include "core/json/record_json.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Glintpane {

// The body of a JSON request or reply, as text. A record keeps its keys in its field
// table's order; a plain QJsonObject is written as Qt writes it (keys sorted).
class JsonObjectText
{
public:
    JsonObjectText(const QJsonObject &object) : m_text(QJsonDocument(object).toJson(QJsonDocument::Compact))
    {
    }
    template <Record R> JsonObjectText(const R &record) : m_text(toJsonText(record)) {}

    const QByteArray &text() const { return m_text; }

private:
    QByteArray m_text;
};

} // namespace Glintpane
