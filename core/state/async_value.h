#pragma once

#include <QString>

#include <optional>

namespace Glintpane {

// What a future slot holds: pending, done with a value, or failed with an error text.
template <typename T> class AsyncValue
{
public:
    enum class Status { loading, data, error };

    static AsyncValue loading() { return AsyncValue(Status::loading, std::nullopt, {}); }
    static AsyncValue data(T value) { return AsyncValue(Status::data, std::move(value), {}); }
    static AsyncValue error(QString message)
    {
        return AsyncValue(Status::error, std::nullopt, std::move(message));
    }

    Status status() const { return m_status; }
    bool isLoading() const { return m_status == Status::loading; }
    bool hasValue() const { return m_status == Status::data; }
    bool hasError() const { return m_status == Status::error; }
    // Only when hasValue().
    const T &value() const { return *m_value; }
    const QString &errorText() const { return m_error; }

private:
    AsyncValue(Status status, std::optional<T> value, QString error)
        : m_status(status), m_value(std::move(value)), m_error(std::move(error))
    {
    }

    Status m_status;
    std::optional<T> m_value;
    QString m_error;
};

} // namespace Glintpane
