#pragma once

#include "core/records/device.h"
#include "core/records/receive_session_state.h"
#include "core/records/receiving_file.h"

#include <QString>

#include <optional>
#include <variant>

namespace Glintpane {

// What the check of an "upload" request decided: the upload may write to its reserved
// destination, or it is refused with a status, a message and a code. A destination that
// cannot be had (a sub-folder that is a symbolic link or a file, a name too long, a full
// disk) refuses the upload too, and its file is failed.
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
        // The file's destination could not be had, so the file has failed; when it was
        // the session's last open file, the session as it ended.
        bool fileFailed = false;
        std::optional<ReceiveSessionState> ended;
    };

    std::variant<Accepted, Rejected> outcome;
};

} // namespace Glintpane
