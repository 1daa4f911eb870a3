#include "core/startup/large_allocation_policy.h"

#include <QCoreApplication>
#include <QTimer>

#include <malloc.h>

#include <chrono>

namespace Glintpane {

namespace {

constexpr std::chrono::seconds TrimInterval{2};

} // namespace

// A trim now and then, rather than mapping every large block on its own: a block
// mapped and unmapped per use costs its page faults each time, which made every
// network buffer of an upload and a transfer about twenty times slower.
void returnLargeAllocationsToSystem()
{
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(TrimInterval);
    QObject::connect(timer, &QTimer::timeout, [] { malloc_trim(0); });
    timer->start();
}

} // namespace Glintpane
