#pragma once

#include <QString>

#include <functional>

namespace Glintpane {

// The button of a snack bar: a text button that runs a callback. The core asks for
// snack bars with it and the views show it, so both share this one definition.
struct SnackBarAction
{
    QString label;
    std::function<void()> onPressed;
};

} // namespace Glintpane
