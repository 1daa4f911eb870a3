#include "core/records/file_kinds.h"

#include <array>
#include <utility>

namespace Glintpane {

namespace {

// Tested in this order; the first equal extension gives the kind.
constexpr std::array<std::pair<const char *, FileType>, 22> kKinds{{
    {"bmp", FileType::image},  {"jpg", FileType::image}, {"jpeg", FileType::image},
    {"heic", FileType::image}, {"png", FileType::image}, {"gif", FileType::image},
    {"webp", FileType::image}, {"tif", FileType::image}, {"tiff", FileType::image},
    {"mp4", FileType::video},  {"mov", FileType::video}, {"mp3", FileType::audio},
    {"wav", FileType::audio},  {"m4a", FileType::audio}, {"ogg", FileType::audio},
    {"wma", FileType::audio},  {"aac", FileType::audio}, {"flac", FileType::audio},
    {"pdf", FileType::pdf},    {"txt", FileType::text},  {"apk", FileType::apk},
    {"", FileType::other},
}};

} // namespace

QString fileExtension(const QString &nameOrPath)
{
    const qsizetype dot = nameOrPath.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    return nameOrPath.mid(dot + 1).toLower();
}

FileType fileTypeOf(const QString &nameOrPath)
{
    const QString extension = fileExtension(nameOrPath);
    for (const auto &[known, kind] : kKinds) {
        if (extension == QLatin1String(known))
            return kind;
    }
    return FileType::other;
}

} // namespace Glintpane
