#pragma once

#include <stdexcept>
#include <string>

namespace Glintpane {

// The settings store could not be read or saved.
class SettingsStoreError : public std::runtime_error
{
public:
    explicit SettingsStoreError(const std::string &message, bool outOfSpace = false)
        : std::runtime_error(message), m_outOfSpace(outOfSpace)
    {
    }

    // The save failed because the disk is full.
    bool outOfSpace() const { return m_outOfSpace; }

private:
    bool m_outOfSpace;
};

} // namespace Glintpane
