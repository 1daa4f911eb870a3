#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <type_traits>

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
// Values are declared from 0 without gaps, so the index is the underlying value.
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

template <Enumeration E> constexpr int enumCount()
{
    return static_cast<int>(EnumInfo<E>::names.size());
}

template <Enumeration E> constexpr int enumIndex(E value)
{
    return static_cast<int>(value);
}

template <Enumeration E> QString enumName(E value)
{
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
