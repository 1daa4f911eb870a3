#include "support/timing_report.h"

#include <algorithm>
#include <cstdio>

void printTimings(const char *what, std::vector<qint64> times)
{
    if (times.empty()) {
        std::printf("%-10s no round succeeded\n", what);
        return;
    }
    std::sort(times.begin(), times.end());
    const auto at = [&times](size_t index) { return static_cast<long long>(times[index]); };
    std::printf("%-10s rounds %zu  min %lld ms  median %lld ms  95th %lld ms  max %lld ms\n", what,
                times.size(), at(0), at(times.size() / 2), static_cast<long long>(percentile95(times)),
                at(times.size() - 1));
}

qint64 percentile95(const std::vector<qint64> &sorted)
{
    return sorted[(sorted.size() * 95 + 99) / 100 - 1];
}
