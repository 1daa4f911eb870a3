#pragma once

#include "net/server/capture_job_runner.h"

#include <QByteArray>
#include <QDateTime>

#include <functional>
#include <memory>

namespace Glintpane {

class CaptureService;
class Container;
class ReservedCaptureName;

// The capture that a paired device asked for, on the computer that is captured: the
// screenshot gets a free name of the Gallery folder, is sent back as an upload whose
// session id is the capture id, and only when "save_remote_captures" is on is it written
// (whole, then moved into the folder) and kept as a gallery item of this computer; a
// capture that is not kept never reaches the folder. When the capture or the upload back fails, the
// requester is told with "notify" (code -1, the capture id), so that it does not wait
// for an image that never comes.
class CaptureJob : public CaptureJobRunner
{
public:
    using Clock = std::function<QDateTime()>;

    // `clock` gives the local time that names the file (tests pass their own).
    CaptureJob(Container &container, std::shared_ptr<CaptureService> captureService,
               Clock clock = &QDateTime::currentDateTime);

    QCoro::Task<void> runCaptureJob(CaptureJobRequest request) override;

private:
    QCoro::Task<void> captureAndSendBack(CaptureJobRequest request);
    // Writes the capture beside the Gallery, moves it in under its name and adds its
    // item; false when it could not be kept (then nothing of it is left).
    QCoro::Task<bool> keepCapture(QByteArray png, const ReservedCaptureName *name, QDateTime utc);

    Container &m_container;
    std::shared_ptr<CaptureService> m_captureService;
    Clock m_clock;
};

} // namespace Glintpane
