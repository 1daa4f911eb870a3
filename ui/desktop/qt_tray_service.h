#pragma once

#include "ui/desktop/tray_service.h"

#include <memory>

class QMenu;
class QSystemTrayIcon;

// The tray through QSystemTrayIcon (StatusNotifierItem or XEmbed on Linux). Needs a
// QApplication, because the menu is a widget.
class QtTrayService : public TrayService
{
    Q_OBJECT

public:
    explicit QtTrayService(QObject *parent = nullptr);
    ~QtTrayService() override;

    bool isAvailable() const override;
    void destroy() override;
    void setIcon(const QString &asset) override;
    void setContextMenu(const QList<TrayMenuEntry> &entries, Qt::LayoutDirection direction) override;
    void setToolTip(const QString &text) override;

    // The menu as built, for inspection; null before setContextMenu.
    QMenu *menu() const { return m_menu.get(); }

private:
    QSystemTrayIcon &icon();

    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::unique_ptr<QMenu> m_menu;
};
