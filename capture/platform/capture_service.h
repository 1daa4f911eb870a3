#pragma once

#include "core/records/capture_target.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

namespace Glintpane {

// The native screen-capture facility: one implementation per platform, chosen by
// PlatformFactory::captureService(). Every call runs on the event loop; a capture that cannot be
// taken answers false (after logging why), it never throws to the caller.
class CaptureService
{
public:
    virtual ~CaptureService() = default;

    // Writes a PNG of this computer's active window or of the target's monitor (0 the
    // first, in the platform's numbering: on X11 the server's RandR list as it is at the
    // capture, the primary first) to imagePath, with the
    // pointer when the target asks for it; the target's device is not read. The file
    // appears under its name only complete; an existing file there (an empty reservation
    // of the name) is replaced. On failure the path is left as it was.
    virtual QCoro::Task<bool> captureScreen(QString imagePath, CaptureTarget target) = 0;
    // The same capture as the PNG file's bytes, written nowhere, for a caller that sends
    // them on before it writes the file; none when it cannot be taken (after logging
    // why). This one captures into a scratch file of a private folder and reads it back.
    virtual QCoro::Task<std::optional<QByteArray>> captureImage(CaptureTarget target);

    // Whether this process may capture the screen, and asking the user for it; only
    // macOS ever says no.
    virtual QCoro::Task<bool> isCaptureAllowed() = 0;
    virtual QCoro::Task<bool> requestCaptureAccess() = 0;
    // Opens the system settings page where capture permission is granted.
    virtual void openCapturePrefs() = 0;

    // The number of monitors that captureScreen accepts as an index (0 when none).
    virtual int monitorCount() const = 0;
};

// Why a capture could not be taken or written.
class CaptureError : public std::runtime_error
{
public:
    explicit CaptureError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

} // namespace Glintpane
