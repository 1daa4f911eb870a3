#pragma once

#include "core/records/capture_dto.h"
#include "core/records/favorite_device.h"

#include <QCoroTask>
#include <QString>

namespace Glintpane {

// A capture request that "capture" accepted: who asked (the saved device and the
// address the request came from, where the image goes back) and what to capture.
struct CaptureJobRequest
{
    QString senderAddress;
    CaptureDto capture;
    FavoriteDevice favorite;
};

// Runs the capture job of an accepted request. The route starts it after its reply has
// gone out; the job reports its own failures to the requester.
class CaptureJobRunner
{
public:
    virtual ~CaptureJobRunner() = default;
    virtual QCoro::Task<void> runCaptureJob(CaptureJobRequest request) = 0;
};

} // namespace Glintpane
