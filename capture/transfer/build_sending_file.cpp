#include "capture/transfer/build_sending_file.h"

#include "core/ids/unique_ids.h"

namespace Glintpane {

SendingFile buildSendingFile(const CrossFile &file, bool onlyFile)
{
    std::optional<QString> preview;
    if (onlyFile && file.fileType == FileType::text && file.bytes)
        preview = QString::fromUtf8(*file.bytes);
    std::optional<qint64> timestamp;
    if (file.timestamp)
        timestamp = file.timestamp->toMSecsSinceEpoch();
    return SendingFile{.file = FileDto{.id = newRandomId(),
                                       .fileName = file.name,
                                       .size = file.size,
                                       .fileType = file.fileType,
                                       .hash = std::nullopt,
                                       .preview = preview,
                                       .timestamp = timestamp,
                                       .fingerprint = file.fingerprint,
                                       .alias = file.alias},
                       .status = FileStatus::queue,
                       .token = std::nullopt,
                       .thumbnail = file.thumbnail,
                       .path = file.path,
                       .bytes = file.bytes,
                       .errorMessage = std::nullopt};
}

} // namespace Glintpane
