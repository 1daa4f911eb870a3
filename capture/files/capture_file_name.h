#pragma once

#include <QDateTime>
#include <QString>

namespace Glintpane {

// prefix_YYYY-MM-DD_hh.mm.ss.extension from the time's calendar fields in its own time
// zone: Screenshot_2026-03-04_09.05.03.png.
QString timestampedFileName(const QString &prefix, const QString &extension,
                            const QDateTime &time = QDateTime::currentDateTime());

// The name of a screenshot taken at `time`.
QString captureFileName(const QDateTime &time);

} // namespace Glintpane
