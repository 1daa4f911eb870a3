#pragma once

#include "capture/platform/clipboard_service.h"

#include <QStringList>

namespace Glintpane {

// A clipboard service for tests and manual runs (GLINTPANE_PLATFORM_CLIPBOARD=fake):
// records the files it was asked to copy and leaves the real clipboard alone.
class FakeClipboardService : public ClipboardService
{
public:
    QCoro::Task<bool> copyImage(QString imagePath) override;

    // What copyImage answers.
    bool succeeds = true;
    QStringList copiedPaths;
};

} // namespace Glintpane
