#pragma once

#include <QHashFunctions>
#include <QString>

#include <utility>

namespace Glintpane {

// An id of one kind, so that two ids that travel together (a session's and a file's)
// cannot trade places in a call. On the wire and in JSON an id stays its plain text.
template <typename Kind> struct TypedId
{
    QString text;

    explicit TypedId(QString id) : text(std::move(id)) {}

    friend bool operator==(const TypedId &, const TypedId &) = default;
    friend size_t qHash(const TypedId &id, size_t seed = 0) noexcept { return qHash(id.text, seed); }
};

using SessionId = TypedId<struct SessionIdKind>;
using FileId = TypedId<struct FileIdKind>;

} // namespace Glintpane
