#pragma once

#include <stdexcept>

// Raised by a running write once its cancel check says that the transfer has ended.
class TransferCanceled : public std::runtime_error
{
public:
    TransferCanceled() : std::runtime_error("Transfer canceled") {}
};
