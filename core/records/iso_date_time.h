#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace Glintpane {

// The UTC ISO-8601 text of an instant: 2024-05-01T10:20:30.123Z. Years from -9999 to
// 9999 take four digits, others a sign and six. QDateTime keeps milliseconds, so the
// three further digits of microseconds never appear.
QString isoUtcText(const QDateTime &instant);

// Parses an ISO-8601 text: with Z or an offset the instant comes back in UTC, without
// one in local time. Nothing when the text is not a date-time.
std::optional<QDateTime> parseIsoDateTime(const QString &text);

} // namespace Glintpane
