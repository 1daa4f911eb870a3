#pragma once

#include "core/records/enum_info.h"

namespace Glintpane {

// The kind of a file, told by its name's extension. The index is binding.
enum class FileType {
    image,
    video,
    audio,
    pdf,
    text,
    apk,
    other,
};

template <> struct EnumInfo<FileType>
{
    static constexpr const char *typeName = "FileType";
    static constexpr std::array names{"image", "video", "audio", "pdf", "text", "apk", "other"};
    static constexpr FileType jsonFallback = FileType::other;
};

} // namespace Glintpane
