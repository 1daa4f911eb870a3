#pragma once

#include <QString>

#include <exception>

namespace Glintpane {

// The text of a failed peer call as it is logged and shown: "[409/SESSION_INVALID] No
// session" for a refusal with an error body, the failure's own text otherwise.
QString describeRequestError(const std::exception &failure);

} // namespace Glintpane
