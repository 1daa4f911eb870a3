#pragma once

#include "core/persistence/settings_store.h"
#include "core/records/app_locale.h"
#include "core/records/enum_info.h"
#include "core/records/settings_state.h"

#include <QString>

#include <optional>

namespace Glintpane {

// How a value of one type is kept under a key of the settings store. A read gives
// nothing for a missing key or a stored value that does not decode.
template <typename T> struct SettingCodec;

template <> struct SettingCodec<bool>
{
    static std::optional<bool> read(const SettingsStore &store, const QString &key)
    {
        return store.readBool(key);
    }
    static void write(SettingsStore &store, const QString &key, bool value) { store.writeBool(key, value); }
};

template <> struct SettingCodec<qint64>
{
    static std::optional<qint64> read(const SettingsStore &store, const QString &key)
    {
        return store.readInt(key);
    }
    static void write(SettingsStore &store, const QString &key, qint64 value) { store.writeInt(key, value); }
};

// A 32-bit colour, stored as an integer.
template <> struct SettingCodec<quint32>
{
    static std::optional<quint32> read(const SettingsStore &store, const QString &key)
    {
        const std::optional<qint64> value = store.readInt(key);
        return value ? std::optional(static_cast<quint32>(*value)) : std::nullopt;
    }
    static void write(SettingsStore &store, const QString &key, quint32 value) { store.writeInt(key, value); }
};

template <> struct SettingCodec<QString>
{
    static std::optional<QString> read(const SettingsStore &store, const QString &key)
    {
        return store.readString(key);
    }
    static void write(SettingsStore &store, const QString &key, const QString &value)
    {
        store.writeString(key, value);
    }
};

// A language, stored by its language tag ("zh-Hans").
template <> struct SettingCodec<AppLocale>
{
    static std::optional<AppLocale> read(const SettingsStore &store, const QString &key)
    {
        const std::optional<QString> tag = store.readString(key);
        if (!tag)
            return std::nullopt;
        for (const AppLocale locale : appLocaleValues()) {
            if (languageTag(locale) == *tag)
                return locale;
        }
        return std::nullopt;
    }
    static void write(SettingsStore &store, const QString &key, AppLocale value)
    {
        store.writeString(key, languageTag(value));
    }
};

// Any other enumeration, stored by its value name.
template <Enumeration E> struct SettingCodec<E>
{
    static std::optional<E> read(const SettingsStore &store, const QString &key)
    {
        const std::optional<QString> name = store.readString(key);
        return name ? enumFromName<E>(*name) : std::nullopt;
    }
    static void write(SettingsStore &store, const QString &key, E value)
    {
        store.writeString(key, enumName(value));
    }
};

// A setting that may be unset: no key stands for nothing.
template <typename T> struct SettingCodec<std::optional<T>>
{
    static std::optional<std::optional<T>> read(const SettingsStore &store, const QString &key)
    {
        return std::optional<std::optional<T>>(SettingCodec<T>::read(store, key));
    }
    static void write(SettingsStore &store, const QString &key, const std::optional<T> &value)
    {
        if (value)
            SettingCodec<T>::write(store, key, *value);
        else
            store.remove(key);
    }
};

// One user setting: its key in the store, the value a missing key reads as, and the
// field of SettingsState that shows it.
template <typename T> struct Setting
{
    using Value = T;

    QString key;
    T defaultValue;
    T SettingsState::*field;

    T read(const SettingsStore &store) const
    {
        return SettingCodec<T>::read(store, key).value_or(defaultValue);
    }
    void write(SettingsStore &store, const T &value) const { SettingCodec<T>::write(store, key, value); }
};

} // namespace Glintpane
