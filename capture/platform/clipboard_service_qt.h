#pragma once

#include "capture/platform/clipboard_service.h"

namespace Glintpane {

// The system clipboard through Qt, on X11 and in Wayland sessions alike, which keeps
// serving the image to other applications while this one runs. A Wayland compositor
// takes the clipboard only from a program that has had the user's input, as the image
// viewer has when its Copy is pressed.
class ClipboardServiceQt : public ClipboardService
{
public:
    QCoro::Task<bool> copyImage(QString imagePath) override;
};

} // namespace Glintpane
