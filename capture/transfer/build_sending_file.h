#pragma once

#include "core/records/cross_file.h"
#include "core/records/sending_file.h"

namespace Glintpane {

// A file of a new send session, queued under a new file id. `onlyFile` says whether
// it is the session's one file: a lone text given as bytes travels with its text as
// the preview.
SendingFile buildSendingFile(const CrossFile &file, bool onlyFile);

} // namespace Glintpane
