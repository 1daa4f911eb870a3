#pragma once

#include "core/records/mapping_error.h"

#include <QString>

using namespace Glintpane;

// The text of the MappingError that the call raises, or "no failure".
QString mappingFailureOf(const auto &call)
{
    try {
        call();
    } catch (const MappingError &error) {
        return error.text();
    }
    return QStringLiteral("no failure");
}
