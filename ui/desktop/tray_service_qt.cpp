#include "ui/desktop/tray_service_qt.h"

#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

#include <utility>

namespace Glintpane {

TrayServiceQt::TrayServiceQt(QObject *parent) : TrayService(parent)
{
}

TrayServiceQt::~TrayServiceQt()
{
    for (const QPointer<QObject> &object : std::as_const(m_retired))
        delete object.data();
}

bool TrayServiceQt::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayServiceQt::destroy()
{
    retire(std::move(m_icon), std::move(m_menu));
}

void TrayServiceQt::retire(std::unique_ptr<QSystemTrayIcon> icon, std::unique_ptr<QMenu> menu)
{
    if (icon) {
        icon->hide();
        icon->setContextMenu(nullptr);
    }
    for (QObject *object : {static_cast<QObject *>(icon.release()), static_cast<QObject *>(menu.release())}) {
        if (!object)
            continue;
        m_retired.removeAll(nullptr);
        m_retired.append(object);
        object->deleteLater();
    }
}

QSystemTrayIcon &TrayServiceQt::icon()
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

void TrayServiceQt::setIcon(const QString &asset)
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

void TrayServiceQt::setContextMenu(const QList<TrayMenuEntry> &entries, Qt::LayoutDirection direction)
{
    auto menu = std::make_unique<QMenu>();
    menu->setLayoutDirection(direction);
    for (const TrayMenuEntry &entry : entries) {
        // A menu entry is plain text; only '&' means something to it (the mnemonic).
        QString label = entry.label;
        QAction *action = menu->addAction(label.replace(u'&', QStringLiteral("&&")));
        action->setEnabled(entry.enabled);
        connect(action, &QAction::triggered, this, [this, key = entry.key] { Q_EMIT menuEntryChosen(key); });
    }
    icon().setContextMenu(menu.get());
    retire(nullptr, std::exchange(m_menu, std::move(menu)));
}

void TrayServiceQt::setToolTip(const QString &text)
{
    icon().setToolTip(text);
}

} // namespace Glintpane
