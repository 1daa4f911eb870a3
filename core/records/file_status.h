#pragma once

#include "core/records/enum_info.h"

namespace Glintpane {

// The state of one file of a send or receive session. finished, skipped and failed
// are final. It has no JSON form.
enum class FileStatus {
    queue,
    skipped,
    sending,
    failed,
    finished,
};

template <> struct EnumInfo<FileStatus>
{
    static constexpr const char *typeName = "FileStatus";
    static constexpr std::array names{"queue", "skipped", "sending", "failed", "finished"};
};

} // namespace Glintpane
