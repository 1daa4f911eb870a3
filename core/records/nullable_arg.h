#pragma once

// moc cannot parse <concepts> when it is the first standard header it meets.
#include <optional>

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

namespace Glintpane {

// The default of the copy-with parameters of nullable fields: distinct from every
// value, null included. Leaving a parameter out is the same as passing notGiven.
struct NotGiven
{
};
inline constexpr NotGiven notGiven{};

// The copy-with parameter of a nullable field, which has three states: notGiven (keep
// the old value), null (clear the field: std::nullopt, or nullptr for a handle) and a
// value (replace it).
template <typename T> class NullableArg
{
public:
    NullableArg() = default;
    NullableArg(NotGiven) {}
    NullableArg(std::nullopt_t) : m_given(true) {}
    NullableArg(std::optional<T> value) : m_given(true), m_value(std::move(value)) {}
    template <typename U>
    requires std::constructible_from<T, U &&> &&(!std::same_as<std::remove_cvref_t<U>, NullableArg>)&&(
        !std::same_as<std::remove_cvref_t<U>,
                      NotGiven>)&&(!std::same_as<std::remove_cvref_t<U>,
                                                 std::nullopt_t>)&&(!std::same_as<std::remove_cvref_t<U>,
                                                                                  std::optional<T>>)
        NullableArg(U &&value)
        : m_given(true), m_value(T(std::forward<U>(value)))
    {
    }

    bool isGiven() const { return m_given; }
    const std::optional<T> &value() const { return m_value; }

    std::optional<T> applyTo(const std::optional<T> &old) const { return m_given ? m_value : old; }

private:
    bool m_given = false;
    std::optional<T> m_value;
};

template <typename T> inline constexpr bool isOptional = false;
template <typename T> inline constexpr bool isOptional<std::optional<T>> = true;

template <typename T> inline constexpr bool isSharedPtr = false;
template <typename T> inline constexpr bool isSharedPtr<std::shared_ptr<T>> = true;

// Handles are held by shared pointers, which carry their own null.
template <typename T> inline constexpr bool isNullableField = isOptional<T> || isSharedPtr<T>;

// The copy-with parameter of a field of type T: std::optional<T> for a field that may
// not be null (null keeps the old value), NullableArg for a nullable one.
template <typename T> struct CopyArgOf
{
    using type = std::optional<T>;
};
template <typename T> struct CopyArgOf<std::optional<T>>
{
    using type = NullableArg<T>;
};
template <typename T> struct CopyArgOf<std::shared_ptr<T>>
{
    using type = NullableArg<std::shared_ptr<T>>;
};
template <typename T> using CopyArg = typename CopyArgOf<T>::type;

// The field's new value: the old one unless the parameter says otherwise.
template <typename T> T applyCopyArg(const T &old, const CopyArg<T> &arg)
{
    if constexpr (isOptional<T>) {
        return arg.applyTo(old);
    } else if constexpr (isSharedPtr<T>) {
        if (!arg.isGiven())
            return old;
        return arg.value().value_or(nullptr);
    } else {
        return arg ? *arg : old;
    }
}

} // namespace Glintpane
