#pragma once

#include "core/records/device.h"
#include "core/records/receiving_file.h"

#include <QString>

#include <variant>

// What the check of an "upload" request decided: the upload may write to its reserved
// destination, or it is refused with a status, a message and a code.
struct UploadCheckResult
{
    struct Accepted
    {
        QString sessionId;
        ReceivingFile file;
        QString destinationPath;
        QString destinationDirectory;
        Device sender;
    };

    struct Rejected
    {
        int status = 0;
        QString message;
        QString code;
    };

    std::variant<Accepted, Rejected> outcome;
};
