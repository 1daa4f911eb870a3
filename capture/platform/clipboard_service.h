#pragma once

#include <QCoroTask>
#include <QString>

namespace Glintpane {

// Puts an image file on the system clipboard; one implementation per platform, chosen
// by PlatformFactory::clipboardService().
class ClipboardService
{
public:
    virtual ~ClipboardService() = default;

    // True when the image of the file is now on the clipboard; a file that cannot be
    // read as an image leaves the clipboard as it was and answers false.
    virtual QCoro::Task<bool> copyImage(QString imagePath) = 0;
};

} // namespace Glintpane
