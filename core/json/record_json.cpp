#include "core/json/record_json.h"

#include <QJsonArray>

namespace Glintpane {

namespace json_text {

void appendPlain(QByteArray &out, const QJsonValue &value)
{
    if (value.isObject()) {
        out += QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
        return;
    }
    // A one-element array gives Qt's form of any value; the brackets go.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    out += QByteArrayView(array).sliced(1, array.size() - 2);
}

void appendKey(QByteArray &out, const QString &key)
{
    appendPlain(out, key);
    out += ':';
}

} // namespace json_text

} // namespace Glintpane
