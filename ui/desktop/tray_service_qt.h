#pragma once

#include "ui/desktop/tray_service.h"

#include <QPointer>

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace Glintpane {

// The tray through QSystemTrayIcon (StatusNotifierItem or XEmbed on Linux). Needs a
// QApplication, because the menu is a widget.
class TrayServiceQt : public TrayService
{
    Q_OBJECT

public:
    explicit TrayServiceQt(QObject *parent = nullptr);
    ~TrayServiceQt() override;

    bool isAvailable() const override;
    void destroy() override;
    void setIcon(const QString &asset) override;
    void setContextMenu(const QList<TrayMenuEntry> &entries, Qt::LayoutDirection direction) override;
    void setToolTip(const QString &text) override;

    // The menu as built, for inspection; null before setContextMenu and after destroy.
    QMenu *menu() const { return m_menu.get(); }

private:
    QSystemTrayIcon &icon();
    // Hides the icon and lets it and its menu go once control is back in the event
    // loop: destroy and setContextMenu are called from the menu's own entries.
    void retire(std::unique_ptr<QSystemTrayIcon> icon, std::unique_ptr<QMenu> menu);

    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::unique_ptr<QMenu> m_menu;
    // Retired objects not deleted yet when the service goes (the loop had ended).
    QList<QPointer<QObject>> m_retired;
};

} // namespace Glintpane
