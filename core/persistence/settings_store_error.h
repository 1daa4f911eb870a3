#pragma once

#include <stdexcept>
#include <string>

// The settings store could not be read or saved.
class SettingsStoreError : public std::runtime_error
{
public:
    explicit SettingsStoreError(const std::string &message) : std::runtime_error(message) {}
};
