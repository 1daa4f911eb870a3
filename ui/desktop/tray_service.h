#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <stdexcept>

namespace Glintpane {

// One entry of the tray icon's context menu.
struct TrayMenuEntry
{
    QString key;
    QString label;
    bool enabled = true;
};

// A tray operation that the desktop refused (for example an icon that cannot be loaded).
class TrayError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The desktop's notification-area icon with its context menu. The platform opens the
// menu itself on a right click (status-notifier hosts show the exported menu), so
// only the left click and the chosen entry come back as signals.
class TrayService : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether the desktop has a tray at all; many Linux desktops have none.
    virtual bool isAvailable() const = 0;
    // Removes the icon and its menu; nothing happens when there is none.
    virtual void destroy() = 0;
    // Shows the icon from a resource path, creating it when needed.
    virtual void setIcon(const QString &asset) = 0;
    // Right to left, the menu is mirrored.
    virtual void setContextMenu(const QList<TrayMenuEntry> &entries, Qt::LayoutDirection direction) = 0;
    virtual void setToolTip(const QString &text) = 0;

Q_SIGNALS:
    void iconLeftClicked();
    void menuEntryChosen(const QString &key);
};

} // namespace Glintpane
