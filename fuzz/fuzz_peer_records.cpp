// The JSON bodies peers send, read as the routes and the client read them. The first
// byte picks the record, the rest is the body. A body that decodes must encode to a
// text that decodes again to the same text (so nothing read can be written back in a
// form we cannot read), and every offered file name must come out as a safe path.

#include "capture/files/file_names.h"
#include "core/json/record_json.h"
#include "core/records/capture_dto.h"
#include "core/records/file_dto.h"
#include "core/records/notify_dto.h"
#include "core/records/pair_dto.h"
#include "core/records/prepare_upload_request_dto.h"
#include "core/records/prepare_upload_response_dto.h"
#include "core/records/register_dto.h"
#include "net/routes/read_record_body.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Glintpane;

namespace {

void require(bool condition, const char *what, const QString &detail = {})
{
    if (condition)
        return;
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::abort();
}

// No segment climbs out, names the root, hides in "\" or carries a control character.
void checkSafePath(const QString &peerFileName)
{
    const QString path = safeRelativePath(peerFileName);
    require(!path.isEmpty(), "empty safe path", peerFileName);
    require(!path.startsWith(u'/') && !path.contains(u'\\'), "separator left in safe path", path);
    for (const QString &segment : path.split(u'/')) {
        require(!segment.isEmpty() && segment != u"." && segment != u"..", "unsafe segment", path);
        require(!segment.endsWith(u'.') && !segment.endsWith(u' '), "segment ends in a dot or space", path);
        for (const QChar c : segment)
            require(c.unicode() >= 0x20 && !QStringView(u"<>:\"|?*").contains(c), "forbidden character",
                    path);
    }
}

void checkFiles(const QMap<QString, FileDto> &files)
{
    for (const FileDto &file : files)
        checkSafePath(file.fileName);
}
void checkFiles(const QList<FileDto> &files)
{
    for (const FileDto &file : files)
        checkSafePath(file.fileName);
}

template <typename R> void readRecord(const QString &text)
{
    const std::optional<R> record = parseBody<R>(text);
    if (!record)
        return;
    const QByteArray once = toJsonText(*record);
    const std::optional<R> again = parseBody<R>(QString::fromUtf8(once));
    require(again.has_value(), "encoded record does not decode", QString::fromUtf8(once));
    require(toJsonText(*again) == once, "second round trip differs", QString::fromUtf8(once));
    if constexpr (std::is_same_v<R, PrepareUploadRequestDto>)
        checkFiles(record->files);
}

// A list of offered files, as the file codec reads an array of them.
void readFileList(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isArray())
        return;
    try {
        const QList<FileDto> files = decodeValue<QList<FileDto>>(document.array());
        checkFiles(files);
        const QJsonValue once = encodeValue(files);
        require(encodeValue(decodeValue<QList<FileDto>>(once)) == once, "file list round trip differs");
    } catch (const MappingError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 7) {
    case 0:
        readRecord<RegisterDto>(text);
        break;
    case 1:
        readRecord<PairDto>(text);
        break;
    case 2:
        readRecord<PrepareUploadRequestDto>(text);
        break;
    case 3:
        readRecord<CaptureDto>(text);
        break;
    case 4:
        readRecord<NotifyDto>(text);
        break;
    case 5:
        readRecord<PrepareUploadResponseDto>(text);
        break;
    case 6:
        readFileList(text);
        break;
    }
    return 0;
}
