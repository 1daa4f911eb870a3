#pragma once

#include <QtGlobal>

#include <vector>

// One line of a benchmark's summary: rounds, min, median, 95th percentile and max in
// milliseconds, or that no round succeeded.
void printTimings(const char *what, std::vector<qint64> times);

// The time that 95 of every 100 rounds stay within; `sorted` is in ascending order and
// not empty.
qint64 percentile95(const std::vector<qint64> &sorted);
