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
    std::printf("%-10s rounds %zu  min %lld ms  median %lld ms  max %lld ms\n", what, times.size(),
                static_cast<long long>(times.front()), static_cast<long long>(times[times.size() / 2]),
                static_cast<long long>(times.back()));
}
