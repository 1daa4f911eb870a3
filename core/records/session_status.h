#pragma once

#include "core/records/enum_info.h"

namespace Glintpane {

// The state of a send session or of the receive session. It has no JSON form.
enum class SessionStatus {
    waiting,
    recipientBusy,
    declined,
    sending,
    finished,
    finishedWithErrors,
    canceledByReceiver,
};

template <> struct EnumInfo<SessionStatus>
{
    static constexpr const char *typeName = "SessionStatus";
    static constexpr std::array names{"waiting",  "recipientBusy",      "declined",          "sending",
                                      "finished", "finishedWithErrors", "canceledByReceiver"};
};

} // namespace Glintpane
