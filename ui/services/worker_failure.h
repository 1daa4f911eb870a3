#pragma once

#include <QString>

#include <exception>

namespace Glintpane {

// The description of a failure for the user. An exception thrown on a worker thread
// reaches the awaiting side wrapped in Qt's QUnhandledException, whose own text is only
// "std::exception"; this gives the text of the exception that was thrown.
QString failureText(const std::exception &error);

} // namespace Glintpane
