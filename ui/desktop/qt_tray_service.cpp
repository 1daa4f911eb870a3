#include "ui/desktop/qt_tray_service.h"

#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

QtTrayService::QtTrayService(QObject *parent) : TrayService(parent)
{
}

QtTrayService::~QtTrayService() = default;

bool QtTrayService::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTrayService::destroy()
{
    m_icon.reset();
    m_menu.reset();
}

QSystemTrayIcon &QtTrayService::icon()
{
    if (!m_icon) {
        m_icon = std::make_unique<QSystemTrayIcon>();
        connect(m_icon.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger)
                        Q_EMIT iconLeftClicked();
                });
    }
    return *m_icon;
}

void QtTrayService::setIcon(const QString &asset)
{
    // QIcon accepts any path and draws nothing for a missing file.
    if (!QFile::exists(asset))
        throw TrayError("tray icon asset not found: " + asset.toStdString());
    QIcon image(asset);
#ifdef Q_OS_MACOS
    image.setIsMask(true);
#endif
    icon().setIcon(image);
    icon().show();
}

void QtTrayService::setContextMenu(const QList<TrayMenuEntry> &entries, Qt::LayoutDirection direction)
{
    auto menu = std::make_unique<QMenu>();
    menu->setLayoutDirection(direction);
    for (const TrayMenuEntry &entry : entries) {
        QAction *action = menu->addAction(entry.label);
        action->setEnabled(entry.enabled);
        connect(action, &QAction::triggered, this, [this, key = entry.key] { Q_EMIT menuEntryChosen(key); });
    }
    icon().setContextMenu(menu.get());
    m_menu = std::move(menu);
}

void QtTrayService::setToolTip(const QString &text)
{
    icon().setToolTip(text);
}
