#pragma once

#include <stdexcept>

namespace Glintpane {

// A DNS-SD operation failed; the text says why ("Daemon not running").
class DnsSdError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace Glintpane
