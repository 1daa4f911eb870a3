#pragma once

#include <stdexcept>
#include <string>

// A slot that cannot be made: a missing override, or a slot that needs itself.
class ContainerError : public std::runtime_error
{
public:
    explicit ContainerError(const std::string &message) : std::runtime_error(message) {}
};
