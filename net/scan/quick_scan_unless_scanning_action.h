#pragma once

#include <QCoroTask>

class Container;

// The global action of the capture page after its first frame: a quick scan unless a
// smart scan is under way.
struct QuickScanUnlessScanningAction
{
    QCoro::Task<void> reduce(Container &container);
};
