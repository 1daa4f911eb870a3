#pragma once

#include "capture/platform/clipboard_service.h"

#include <QStringList>

// A clipboard service for tests: records the files it was asked to copy.
class FakeClipboardService : public ClipboardService
{
public:
    QCoro::Task<bool> copyImage(QString imagePath) override;

    // What copyImage answers.
    bool succeeds = true;
    QStringList copiedPaths;
};
