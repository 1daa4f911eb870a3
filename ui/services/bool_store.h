#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

namespace Glintpane {

// Flags read and written by key in the settings store: what the root page needs of
// it ("welcome_completed"). An absent key reads as nothing.
class BoolStore
{
public:
    virtual ~BoolStore() = default;
    virtual std::optional<bool> readBool(const QString &key) const = 0;
    // Completes once the value is stored; a failed write throws.
    virtual QCoro::Task<> writeBool(const QString &key, bool value) = 0;
};

} // namespace Glintpane
