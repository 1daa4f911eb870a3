#pragma once

#include <QtGlobal>

#include <vector>

// One line of a benchmark's summary: rounds, min, median, 95th percentile and max in
// milliseconds, or that no round succeeded.
void printTimings(const char *what, std::vector<qint64> times);
