#pragma once

#include <QtGlobal>

namespace Glintpane {

// The largest custom range that a scan probes: a /16. Every address of a range becomes
// a probe, so a range of millions (a typing slip such as 10.0.0.1-10.255.255.254) would
// hold the memory and the network for hours; such a range is refused instead.
inline constexpr quint64 kMaxCustomRangeAddresses = 65536;

} // namespace Glintpane
