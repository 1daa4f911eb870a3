#pragma once

#include "core/records/record.h"

#include <QByteArray>

namespace Glintpane {

// Lets QCOMPARE print records in their text form when a comparison fails; beside the
// records, so that QTest finds it by their namespace.
template <Record R> char *toString(const R &record)
{
    return qstrdup(record.toString().toUtf8().constData());
}

} // namespace Glintpane
