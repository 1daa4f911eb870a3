#pragma once

#include <QString>

#include <exception>

namespace Glintpane {

// What the sending peer is told when an upload cannot be stored: the code and the
// message of the 500 reply. It says what happened, in words, never a local path (the
// full detail goes to the local log).
struct UploadFailure
{
    QString code;
    QString message;

    // The disk is full, however the write met it; the receiving user is told too.
    bool outOfSpace() const;
};

UploadFailure uploadFailureOf(const std::exception &error);

} // namespace Glintpane
