#pragma once

#include <QCoroTask>
#include <QString>

// The native screen-capture facility: one implementation per platform, chosen by
// PlatformFactory::captureService(). Every call runs on the event loop; a capture that cannot be
// taken answers false (after logging why), it never throws to the caller.
class CaptureService
{
public:
    // The value of modeOrMonitor that asks for the foreground (active) window.
    static constexpr int ActiveWindow = -1;

    virtual ~CaptureService() = default;

    // Writes a PNG of the active window (modeOrMonitor -1) or of the monitor with that
    // index (0 the first, in the order the application lists its screens) to imagePath.
    // The file appears under its name only complete; an existing file there (an empty
    // reservation of the name) is replaced. On failure the path is left as it was.
    virtual QCoro::Task<bool> captureScreen(QString imagePath, bool includeCursor, int modeOrMonitor) = 0;

    // Whether this process may capture the screen, and asking the user for it; only
    // macOS ever says no.
    virtual QCoro::Task<bool> isCaptureAllowed() = 0;
    virtual QCoro::Task<bool> requestCaptureAccess() = 0;
    // Opens the system settings page where capture permission is granted.
    virtual void openCapturePrefs() = 0;

    // The number of monitors that captureScreen accepts as an index (0 when none).
    virtual int monitorCount() const = 0;
};
