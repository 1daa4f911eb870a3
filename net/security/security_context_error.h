#pragma once

#include <stdexcept>
#include <string>

namespace Glintpane {

// A failure while making or loading this device's TLS identity.
class SecurityContextError : public std::runtime_error
{
public:
    explicit SecurityContextError(const std::string &what) : std::runtime_error(what) {}
};

} // namespace Glintpane
