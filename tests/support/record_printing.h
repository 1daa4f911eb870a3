#pragma once

#include "core/records/record.h"

#include <QByteArray>

using namespace Glintpane;

// Lets QCOMPARE print records in their text form when a comparison fails.
template <Record R> char *toString(const R &record)
{
    return qstrdup(record.toString().toUtf8().constData());
}
