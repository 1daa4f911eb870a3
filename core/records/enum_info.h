#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Glintpane {

// What every closed set of values knows about itself. Each enumeration specialises
// EnumInfo next to its declaration:
//
//   template <> struct EnumInfo<TrayEntry> {
//       static constexpr const char *typeName = "TrayEntry";
//       static constexpr std::array names{"open", "close"};   // in declared order
//   };
//
// An enumeration that travels in JSON by its value name also names the value that an
// unknown name reads as: `static constexpr FileType jsonFallback = FileType::other;`.
// Values are declared from 0 without gaps, so the index is the underlying value. The
// table is checked against the enumerators when the enumeration is first used.
template <typename E> struct EnumInfo;

template <typename E>
concept Enumeration = std::is_enum_v<E> && requires
{
    {
        EnumInfo<E>::typeName
        } -> std::convertible_to<const char *>;
    EnumInfo<E>::names;
};

template <typename E>
concept JsonEnumeration = Enumeration<E> && requires
{
    {
        EnumInfo<E>::jsonFallback
        } -> std::convertible_to<E>;
};

namespace enum_info_detail {

#if !defined(__clang__) && !defined(__GNUC__)
#error                                                                                                       \
    "The check of the enumeration tables reads enumerator names from __PRETTY_FUNCTION__, which only clang and GCC provide"
#endif

// The compiler spells a template argument of enumeration type as its enumerator
// and a value without one as a cast: clang "[V = ThemeMode::light]" and
// "[V = (ThemeMode)3]", GCC "[with auto V = ThemeMode::light; ...]".
template <auto V> constexpr std::string_view valueSpelling()
{
    return __PRETTY_FUNCTION__;
}

template <auto V> constexpr std::string_view enumeratorName()
{
    const std::string_view spelling = valueSpelling<V>();
    const std::size_t value = spelling.find("V = ");
    if (value == std::string_view::npos)
        return {};
    const std::size_t end = spelling.find_first_of(";]", value);
    if (end == std::string_view::npos)
        return {};
    const std::size_t start = spelling.rfind(':', end) + 1;
    const std::string_view name = spelling.substr(start, end - start);
    for (const char c : name) {
        if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return {};
    }
    return name.empty() || (name.front() >= '0' && name.front() <= '9') ? std::string_view{} : name;
}

template <typename E, std::size_t... I> constexpr bool namesMatch(std::index_sequence<I...>)
{
    constexpr auto &names = EnumInfo<E>::names;
    return ((enumeratorName<static_cast<E>(I)>() == std::string_view(names[I])) && ...) &&
           enumeratorName<static_cast<E>(names.size())>().empty();
}

} // namespace enum_info_detail

// True when the name table lists every enumerator of E, in declared order, under its
// own spelling, and nothing more.
template <typename E> constexpr bool enumNamesMatchEnumerators()
{
    return enum_info_detail::namesMatch<E>(std::make_index_sequence<EnumInfo<E>::names.size()>());
}

template <Enumeration E> constexpr int enumCount()
{
    static_assert(enumNamesMatchEnumerators<E>(),
                  "EnumInfo<E>::names must list the enumerators of E in declared order");
    return static_cast<int>(EnumInfo<E>::names.size());
}

template <Enumeration E> constexpr int enumIndex(E value)
{
    return static_cast<int>(value);
}

template <Enumeration E> QString enumName(E value)
{
    static_assert(enumCount<E>() > 0);
    return QString::fromLatin1(EnumInfo<E>::names[static_cast<std::size_t>(enumIndex(value))]);
}

// The text form: the enumeration name, a point and the value name ("DeviceType.windows").
template <Enumeration E> QString enumText(E value)
{
    return QString::fromLatin1(EnumInfo<E>::typeName) + QLatin1Char('.') + enumName(value);
}

template <Enumeration E> std::optional<E> enumFromIndex(qint64 index)
{
    if (index < 0 || index >= enumCount<E>())
        return std::nullopt;
    return static_cast<E>(index);
}

// The first value whose name equals the text exactly (case-sensitive), or none.
template <Enumeration E> std::optional<E> enumFromName(QStringView name)
{
    for (int i = 0; i < enumCount<E>(); ++i) {
        if (name == QLatin1String(EnumInfo<E>::names[static_cast<std::size_t>(i)]))
            return static_cast<E>(i);
    }
    return std::nullopt;
}

// Every value in declared order.
template <Enumeration E> const QList<E> &enumValues()
{
    static const QList<E> values = [] {
        QList<E> list;
        for (int i = 0; i < enumCount<E>(); ++i)
            list.append(static_cast<E>(i));
        return list;
    }();
    return values;
}

} // namespace Glintpane
