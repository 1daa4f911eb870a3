#pragma once

#include <QString>

#include <exception>

namespace Glintpane {

// A failed peer call sorted the way the callers tell the user about it.
struct PeerCallFailure
{
    enum class Kind {
        refused,         // the peer replied with a status outside 200 to 299
        noConnection,    // no connection could be made, so no reply came
        identityChanged, // the peer showed another certificate than the one it was paired with
        clientError,     // another failure of the client: a time-out, a reply too large...
        other,           // anything else (a failure before or after the call)
    };

    Kind kind = Kind::other;
    int status = 0;      // the reply's status when refused
    QString description; // describeRequestError's text

    static PeerCallFailure of(const std::exception_ptr &failure);
};

} // namespace Glintpane
