#pragma once

#include "core/records/record.h"

#include <QDateTime>
#include <QString>

namespace Glintpane {

// One image of the Gallery. `fileName` is relative to the Gallery folder; `fingerprint`
// and `alias` are null for images of this device; `whenDeleted` set means in the
// Trash. Stored as JSON texts in the settings list "gallery_items".
struct GalleryItem
{
    QString id{};
    QString fileName{};
    QDateTime timestamp{};
    std::optional<QString> fingerprint{};
    std::optional<QString> alias{};
    std::optional<QDateTime> whenDeleted{};
    qint64 version = 0;

    struct Changes
    {
        std::optional<QString> id{};
        std::optional<QString> fileName{};
        std::optional<QDateTime> timestamp{};
        NullableArg<QString> fingerprint{};
        NullableArg<QString> alias{};
        NullableArg<QDateTime> whenDeleted{};
        std::optional<qint64> version{};
    };

    RECORD(GalleryItem)
    static const auto &fields()
    {
        static const auto table = std::tuple{RECORD_FIELD(id),
                                             RECORD_FIELD(fileName),
                                             RECORD_FIELD(timestamp),
                                             RECORD_FIELD(fingerprint),
                                             RECORD_FIELD(alias),
                                             RECORD_FIELD(whenDeleted),
                                             RECORD_FIELD(version).orDefault(0)};
        return table;
    }
};

} // namespace Glintpane
