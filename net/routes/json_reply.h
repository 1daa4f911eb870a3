#pragma once

#include "core/json/json_object_text.h"
#include "net/http/http_response.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace Glintpane {

// A JSON reply with the content type "application/json". With a message the body is the
// error body {"message": message} or {"message": message, "code": code}, in that order;
// without one it is the given object, or {} when none is given.
HttpResponse jsonReply(int status, const std::optional<QString> &message = std::nullopt,
                       const std::optional<QString> &code = std::nullopt,
                       const std::optional<JsonObjectText> &body = std::nullopt);

} // namespace Glintpane
