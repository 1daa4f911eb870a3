#pragma once

#include "ui/desktop/tray_service.h"

#include <QStringList>

using namespace Glintpane;

// A tray that remembers what it was given. `available` says whether the desktop has
// a tray; `failIcon` makes setIcon throw as a missing asset would.
class FakeTrayService : public TrayService
{
    Q_OBJECT

public:
    bool available = true;
    bool failIcon = false;

    // One line per call, e.g. "destroy", "icon :/assets/img/menubar-36.png".
    QStringList calls;
    bool iconShown = false;
    QString icon;
    QString toolTip;
    QList<TrayMenuEntry> menu;

    bool isAvailable() const override { return available; }
    void destroy() override;
    void setIcon(const QString &asset) override;
    void setContextMenu(const QList<TrayMenuEntry> &entries, Qt::LayoutDirection direction) override;
    void setToolTip(const QString &text) override;

    void clickIcon() { Q_EMIT iconLeftClicked(); }
    void chooseEntry(const QString &key) { Q_EMIT menuEntryChosen(key); }
};
