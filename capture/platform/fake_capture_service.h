#pragma once

#include "capture/platform/capture_service.h"

#include <QImage>
#include <QList>

#include <functional>

namespace Glintpane {

// A capture service for tests and for manual runs without a screen to share
// (GLINTPANE_PLATFORM_CAPTURE=fake): "captures" by writing a small known PNG (or the
// picture it is given), records every call, and answers as it is told.
class FakeCaptureService : public CaptureService
{
public:
    struct Call
    {
        QString imagePath;
        CaptureTarget target;
    };

    // The picture every successful capture writes: 4x2 pixels, red green blue white
    // over black grey yellow cyan.
    static QImage knownImage();

    QCoro::Task<bool> captureScreen(QString imagePath, CaptureTarget target) override;
    // Recorded with an empty imagePath.
    QCoro::Task<std::optional<QByteArray>> captureImage(CaptureTarget target) override;
    QCoro::Task<bool> isCaptureAllowed() override;
    QCoro::Task<bool> requestCaptureAccess() override;
    void openCapturePrefs() override;
    int monitorCount() const override { return monitors; }

    // What the next captures answer; false writes nothing.
    bool succeeds = true;
    QImage picture = knownImage();
    // Runs while captureImage captures, as if the computer did it meanwhile.
    std::function<void()> whileCapturing;
    int monitors = 1;
    bool allowed = true;
    // What requestCaptureAccess grants (it also sets `allowed` to it).
    bool grantsAccess = true;

    QList<Call> calls;
    int accessRequests = 0;
    int prefsOpened = 0;
};

} // namespace Glintpane
