#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <optional>

namespace Glintpane {

class SettingsNotifier;
class ScreenServices;

// The accent colour dialog (one per dialog). Every colour picked is stored at once so
// the whole interface follows it; Cancel stores again what was stored at opening.
class ColorPageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings page")
    Q_PROPERTY(QColor selectedColor READ selectedColor NOTIFY changed)
    Q_PROPERTY(bool dynamic READ isDynamic NOTIFY changed)

public:
    // `systemColor`: the desktop's accent colour, when it has one.
    ColorPageModel(SettingsNotifier &settings, std::optional<quint32> systemColor, ScreenServices &services,
                   QObject *parent = nullptr);

    // The stored colour, else the system's, else the default.
    QColor selectedColor() const;
    bool isDynamic() const;
    std::optional<quint32> initialColor() const { return m_initial; }

    Q_INVOKABLE void pick(const QColor &color);
    Q_INVOKABLE void toggleDynamicColor();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void accept();
    // "#RRGGBB" of the selected colour on the clipboard.
    Q_INVOKABLE void copyColor() const;
    // A colour from the clipboard's text ("#RRGGBB", "#AARRGGBB" or a colour name).
    Q_INVOKABLE void pasteColor();

    QCoro::Task<void> store(std::optional<quint32> color);
    QCoro::Task<void> cancelDialog();

    static QString colorText(const QColor &color);

Q_SIGNALS:
    void changed();

private:
    void run(std::optional<quint32> color);

    SettingsNotifier &m_settings;
    ScreenServices &m_services;
    std::optional<quint32> m_initial;
    std::optional<quint32> m_system;
};

} // namespace Glintpane
