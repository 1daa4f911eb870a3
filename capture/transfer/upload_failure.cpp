#include "capture/transfer/upload_failure.h"

#include "capture/files/file_errors.h"
#include "core/persistence/settings_store_error.h"

namespace Glintpane {

namespace {

const QString kNotEnoughSpace = QStringLiteral("Not enough space");

} // namespace

bool UploadFailure::outOfSpace() const
{
    return message == kNotEnoughSpace;
}

UploadFailure uploadFailureOf(const std::exception &error)
{
    const QString writeFailed = QStringLiteral("WRITE_FAILED");
    if (const auto *upload = dynamic_cast<const UploadError *>(&error))
        return {upload->code(), upload->message()};
    if (dynamic_cast<const TransferCanceled *>(&error))
        return {QStringLiteral("SESSION_INVALID"), QStringLiteral("Server is in invalid state")};
    if (const auto *file = dynamic_cast<const FileSystemError *>(&error))
        return {writeFailed, file->outOfSpace() ? kNotEnoughSpace : file->message()};
    if (const auto *store = dynamic_cast<const SettingsStoreError *>(&error))
        return {writeFailed,
                store->outOfSpace() ? kNotEnoughSpace : QStringLiteral("Could not save the Gallery")};
    return {writeFailed, QStringLiteral("Could not save the file")};
}

} // namespace Glintpane
