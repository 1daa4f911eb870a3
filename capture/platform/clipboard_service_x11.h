#pragma once

#include "capture/platform/clipboard_service.h"

// The clipboard of the X11 desktop through Qt, which keeps serving the image to other
// applications while this one runs.
class ClipboardServiceX11 : public ClipboardService
{
public:
    QCoro::Task<bool> copyImage(QString imagePath) override;
};
