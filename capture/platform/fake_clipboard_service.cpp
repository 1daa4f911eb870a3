#include "capture/platform/fake_clipboard_service.h"

namespace Glintpane {

QCoro::Task<bool> FakeClipboardService::copyImage(QString imagePath)
{
    copiedPaths.append(imagePath);
    co_return succeeds;
}

} // namespace Glintpane
