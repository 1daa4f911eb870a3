#pragma once

#include <QString>

#include <stdexcept>

namespace Glintpane {

// A failure of the HTTP layer: the server could not start, or a request body could not
// be read to its end because the connection broke, stalled or was already answered.
class HttpError : public std::runtime_error
{
public:
    explicit HttpError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

} // namespace Glintpane
