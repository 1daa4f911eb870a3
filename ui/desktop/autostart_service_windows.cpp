#include "ui/desktop/autostart_service_windows.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"

#include <QDir>

#include <windows.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace Glintpane {

namespace {

const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The Run key, opened (never created) with full access and closed on scope exit.
class RunKey
{
public:
    RunKey()
    {
        const LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_ALL_ACCESS, &m_key);
        if (status != ERROR_SUCCESS)
            throw std::runtime_error("cannot open the Run key: error " + std::to_string(status));
    }
    ~RunKey() { RegCloseKey(m_key); }
    RunKey(const RunKey &) = delete;
    RunKey &operator=(const RunKey &) = delete;

    // The value as text; missing or not a string type counts as absent.
    std::optional<QString> read(const QString &name) const
    {
        const std::wstring wname = name.toStdWString();
        DWORD type = 0;
        DWORD bytes = 0;
        if (RegQueryValueExW(m_key, wname.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS)
            return std::nullopt;
        if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ)
            return std::nullopt;
        std::wstring data(bytes / sizeof(wchar_t) + 1, L'\0');
        if (RegQueryValueExW(m_key, wname.c_str(), nullptr, &type, reinterpret_cast<BYTE *>(data.data()),
                             &bytes) != ERROR_SUCCESS)
            return std::nullopt;
        return QString::fromWCharArray(data.c_str());
    }

    void write(const QString &name, const QString &value)
    {
        const std::wstring wname = name.toStdWString();
        const std::wstring wvalue = value.toStdWString();
        const LSTATUS status =
            RegSetValueExW(m_key, wname.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(wvalue.c_str()),
                           DWORD((wvalue.size() + 1) * sizeof(wchar_t)));
        if (status != ERROR_SUCCESS)
            throw std::runtime_error("cannot write the Run value: error " + std::to_string(status));
    }

    void remove(const QString &name)
    {
        const LSTATUS status = RegDeleteValueW(m_key, name.toStdWString().c_str());
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
            throw std::runtime_error("cannot delete the Run value: error " + std::to_string(status));
    }

private:
    HKEY m_key = nullptr;
};

} // namespace

AutostartServiceWindows::AutostartServiceWindows(QString valueName, QString programPath)
    : m_valueName(std::move(valueName)), m_programPath(std::move(programPath))
{
}

QString AutostartServiceWindows::runValue(const QString &programPath)
{
    return u'"' + QDir::toNativeSeparators(programPath) + QStringLiteral("\" /startup");
}

bool AutostartServiceWindows::isEnabled() const
{
    try {
        return RunKey().read(m_valueName) == runValue(m_programPath);
    } catch (const std::exception &) {
        return false;
    }
}

bool AutostartServiceWindows::setAutoStart(bool enable)
{
    try {
        RunKey key;
        const std::optional<QString> current = key.read(m_valueName);
        const QString wanted = runValue(m_programPath);
        if (enable && current != wanted)
            key.write(m_valueName, wanted);
        else if (!enable && current)
            key.remove(m_valueName);
        return true;
    } catch (const std::exception &error) {
        Loggers::autoStartHelper().warning(QStringLiteral("Failed to save auto start in registry"),
                                           QString::fromUtf8(error.what()));
        return false;
    }
}

} // namespace Glintpane
