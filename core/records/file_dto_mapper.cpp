#include "core/records/file_dto_mapper.h"

#include "core/records/mime_types.h"

namespace Glintpane {

namespace {

MappingError decodeError(const char *key, const QString &cause)
{
    return MappingError(MappingError::Step::decode, cause, {QString::fromLatin1(key)});
}

QJsonValue required(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        throw decodeError(key, QStringLiteral("the key is missing"));
    return value;
}

QString requiredText(const QJsonObject &object, const char *key)
{
    const QJsonValue value = required(object, key);
    if (!value.isString())
        throw decodeError(key, QStringLiteral("expected a text, got ") + jsonTypeName(value));
    return value.toString();
}

// An integral JSON number; 12.5 or a text is of the wrong type.
std::optional<qint64> integerOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const qint64 exact = value.toInteger(0);
    if (exact != value.toInteger(1))
        return std::nullopt;
    return exact;
}

qint64 requiredInteger(const QJsonObject &object, const char *key)
{
    const QJsonValue value = required(object, key);
    if (const auto integer = integerOf(value))
        return *integer;
    throw decodeError(key, QStringLiteral("expected an integer, got ") + jsonTypeName(value));
}

std::optional<QString> optionalText(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw decodeError(key, QStringLiteral("expected a text or null, got ") + jsonTypeName(value));
    return value.toString();
}

std::optional<qint64> optionalInteger(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (const auto integer = integerOf(value))
        return integer;
    throw decodeError(key, QStringLiteral("expected an integer or null, got ") + jsonTypeName(value));
}

FileType fileTypeOfWireText(const QString &text)
{
    if (text.contains(QLatin1Char('/')))
        return fileTypeOfMimeType(text);
    return enumFromName<FileType>(text).value_or(FileType::other);
}

template <typename T> void insertWhenSet(QJsonObject &object, const char *key, const std::optional<T> &value)
{
    if (value)
        object.insert(QLatin1String(key), *value);
}

} // namespace

QString mimeTypeOf(const FileDto &file)
{
    return mimeTypeOfFileName(file.fileName).value_or(QStringLiteral("application/octet-stream"));
}

QJsonObject FileDtoMapper::encode(const FileDto &file)
{
    QJsonObject object{
        {QStringLiteral("id"), file.id},
        {QStringLiteral("fileName"), file.fileName},
        {QStringLiteral("size"), file.size},
        {QStringLiteral("fileType"), mimeTypeOf(file)},
    };
    insertWhenSet(object, "hash", file.hash);
    insertWhenSet(object, "preview", file.preview);
    insertWhenSet(object, "timestamp", file.timestamp);
    insertWhenSet(object, "fingerprint", file.fingerprint);
    insertWhenSet(object, "alias", file.alias);
    return object;
}

FileDto FileDtoMapper::decode(const QJsonValue &json)
{
    if (!json.isObject())
        throw MappingError(MappingError::Step::decode,
                           QStringLiteral("expected an object, got ") + jsonTypeName(json));
    const QJsonObject object = json.toObject();
    FileDto file;
    file.fileType = fileTypeOfWireText(requiredText(object, "fileType"));
    file.id = requiredText(object, "id");
    file.fileName = requiredText(object, "fileName");
    file.size = requiredInteger(object, "size");
    file.hash = optionalText(object, "hash");
    file.preview = optionalText(object, "preview");
    file.timestamp = optionalInteger(object, "timestamp");
    file.fingerprint = optionalText(object, "fingerprint");
    file.alias = optionalText(object, "alias");
    return file;
}

QJsonValue JsonCodec<FileDto>::encode(const FileDto &file)
{
    return FileDtoMapper::encode(file);
}

FileDto JsonCodec<FileDto>::decode(const QJsonValue &json)
{
    return FileDtoMapper::decode(json);
}

} // namespace Glintpane
