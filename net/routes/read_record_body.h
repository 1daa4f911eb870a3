#pragma once

#include "core/json/record_json.h"
#include "net/http/http_request.h"
#include "net/routes/read_body_limited.h"
#include "net/routes/route_replies.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QString>

#include <optional>
#include <variant>

namespace Glintpane {

// A route's JSON body as its record: nothing when the text is no JSON, not an object, or
// does not map to the record.
template <typename R> std::optional<R> parseBody(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    try {
        return fromMap<R>(document.object());
    } catch (const MappingError &) {
        return std::nullopt;
    }
}

// Reads the body within the JSON limit and maps it to the record, or gives the refusal:
// 413 "Request body too large", else 400 "Request body malformed".
//
//   auto body = co_await readRecordBody<NotifyDto>(request);
//   if (const HttpResponse *refusal = std::get_if<HttpResponse>(&body))
//       co_return *refusal;
template <typename R> QCoro::Task<std::variant<R, HttpResponse>> readRecordBody(HttpRequest &request)
{
    const std::optional<QString> text = co_await readBodyLimited(request);
    if (!text)
        co_return kBodyTooLarge.response();
    std::optional<R> record = parseBody<R>(*text);
    if (!record)
        co_return kBodyMalformed.response();
    co_return std::move(*record);
}

} // namespace Glintpane
