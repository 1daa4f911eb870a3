#include "support/fake_tray_service.h"

void FakeTrayService::destroy()
{
    calls << QStringLiteral("destroy");
    iconShown = false;
    icon.clear();
    toolTip.clear();
    menu.clear();
}

void FakeTrayService::setIcon(const QString &asset)
{
    calls << QStringLiteral("icon ") + asset;
    if (failIcon)
        throw TrayError("icon refused");
    icon = asset;
    iconShown = true;
}

void FakeTrayService::setContextMenu(const QList<TrayMenuEntry> &entries, Qt::LayoutDirection direction)
{
    calls << (direction == Qt::RightToLeft ? QStringLiteral("menu mirrored") : QStringLiteral("menu"));
    menu = entries;
}

void FakeTrayService::setToolTip(const QString &text)
{
    calls << QStringLiteral("tooltip ") + text;
    toolTip = text;
}
