#pragma once

#include "net/client/peer_response.h"

#include <stdexcept>
#include <string>

namespace Glintpane {

// A peer call answered with a status outside 200 to 299; carries the whole reply.
class HttpStatusError : public std::runtime_error
{
public:
    explicit HttpStatusError(PeerResponse response)
        : std::runtime_error("The peer answered with status " + std::to_string(response.status)),
          m_response(std::move(response))
    {
    }

    const PeerResponse &response() const { return m_response; }

private:
    PeerResponse m_response;
};

} // namespace Glintpane
