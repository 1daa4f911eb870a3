#pragma once

#include "net/http/http_response.h"

namespace Glintpane {

// A JSON reply with a message that several routes give.
struct RouteReply
{
    int status;
    const char *message;

    // {"message": message} with the status.
    HttpResponse response() const;
};

inline constexpr RouteReply kTooManyRequests{429, "Too many requests"};
inline constexpr RouteReply kBodyTooLarge{413, "Request body too large"};
inline constexpr RouteReply kBodyMalformed{400, "Request body malformed"};
inline constexpr RouteReply kUnpairedDevices{401, "Unpaired devices"};
inline constexpr RouteReply kSelfDiscovered{412, "Self-discovered"};
inline constexpr RouteReply kNotAllowed{405, "Not allowed"};
inline constexpr RouteReply kBlockedByAnotherSession{409, "Blocked by another session"};
inline constexpr RouteReply kOk{200, "OK"};

} // namespace Glintpane
