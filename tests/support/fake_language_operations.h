#pragma once

#include "core/persistence/language_operations.h"

#include <QStringList>

#include <functional>

using namespace Glintpane;

// Language operations that only record their calls: "fromTag: zh-Hant",
// "appLocale: zh-Hant", "device". `beforeEach` runs first on every call.
class FakeLanguageOperations
{
public:
    QStringList calls;
    std::function<void()> beforeEach;

    // The operations refer to this object, which must outlive them.
    LanguageOperations operations();
};
