#include "capture/platform/fake_clipboard_service.h"

QCoro::Task<bool> FakeClipboardService::copyImage(QString imagePath)
{
    copiedPaths.append(imagePath);
    co_return succeeds;
}
