#include "core/records/mime_types.h"

#include <QHash>

namespace Glintpane {

namespace {

const QHash<QString, QString> &mimeTable()
{
    static const QHash<QString, QString> table = [] {
        const std::pair<const char *, const char *> entries[] = {
            // images
            {"bmp", "image/bmp"},
            {"jpg", "image/jpeg"},
            {"jpeg", "image/jpeg"},
            {"jpe", "image/jpeg"},
            {"heic", "image/heic"},
            {"heif", "image/heif"},
            {"png", "image/png"},
            {"gif", "image/gif"},
            {"webp", "image/webp"},
            {"tif", "image/tiff"},
            {"tiff", "image/tiff"},
            {"svg", "image/svg+xml"},
            {"avif", "image/avif"},
            {"ico", "image/x-icon"},
            // video
            {"mp4", "video/mp4"},
            {"m4v", "video/mp4"},
            {"mov", "video/quicktime"},
            {"webm", "video/webm"},
            {"mkv", "video/x-matroska"},
            {"avi", "video/x-msvideo"},
            {"mpeg", "video/mpeg"},
            {"mpg", "video/mpeg"},
            {"3gp", "video/3gpp"},
            {"wmv", "video/x-ms-wmv"},
            // audio
            {"mp3", "audio/mpeg"},
            {"wav", "audio/x-wav"},
            {"m4a", "audio/mp4"},
            {"ogg", "audio/ogg"},
            {"oga", "audio/ogg"},
            {"opus", "audio/opus"},
            {"wma", "audio/x-ms-wma"},
            {"aac", "audio/aac"},
            {"flac", "audio/flac"},
            {"mid", "audio/midi"},
            {"midi", "audio/midi"},
            // documents and text
            {"pdf", "application/pdf"},
            {"txt", "text/plain"},
            {"text", "text/plain"},
            {"log", "text/plain"},
            {"csv", "text/csv"},
            {"htm", "text/html"},
            {"html", "text/html"},
            {"css", "text/css"},
            {"md", "text/markdown"},
            {"js", "text/javascript"},
            {"xml", "application/xml"},
            {"json", "application/json"},
            {"rtf", "application/rtf"},
            {"doc", "application/msword"},
            {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
            {"xls", "application/vnd.ms-excel"},
            {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
            {"ppt", "application/vnd.ms-powerpoint"},
            {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
            {"odt", "application/vnd.oasis.opendocument.text"},
            // archives and packages
            {"apk", "application/vnd.android.package-archive"},
            {"zip", "application/zip"},
            {"gz", "application/gzip"},
            {"tar", "application/x-tar"},
            {"7z", "application/x-7z-compressed"},
            {"rar", "application/vnd.rar"},
            {"exe", "application/x-msdownload"},
        };
        QHash<QString, QString> hash;
        for (const auto &[extension, type] : entries)
            hash.insert(QString::fromLatin1(extension), QString::fromLatin1(type));
        return hash;
    }();
    return table;
}

} // namespace

std::optional<QString> mimeTypeOfFileName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = (dot < 0 ? fileName : fileName.mid(dot + 1)).toLower();
    const auto found = mimeTable().constFind(extension);
    if (found == mimeTable().cend())
        return std::nullopt;
    return *found;
}

FileType fileTypeOfMimeType(const QString &mimeType)
{
    if (mimeType.startsWith(QLatin1String("image/")))
        return FileType::image;
    if (mimeType.startsWith(QLatin1String("video/")))
        return FileType::video;
    if (mimeType.startsWith(QLatin1String("audio/")))
        return FileType::audio;
    if (mimeType == QLatin1String("application/pdf"))
        return FileType::pdf;
    if (mimeType.startsWith(QLatin1String("text/")))
        return FileType::text;
    if (mimeType == QLatin1String("application/vnd.android.package-archive"))
        return FileType::apk;
    return FileType::other;
}

} // namespace Glintpane
