#pragma once

#include "core/records/capture_target.h"
#include "ui/components/keyed_list_model.h"
#include "ui/pages/capture/capture_device_tile.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Glintpane {

// One card of the capture page: the device's address as its key, its icon, what it
// shows and what a tap on it captures. The target leaves the pointer out: the page adds
// its cursor option at the tap, so that the option changes no card.
struct CaptureCard
{
    QString key;
    QString icon;
    CaptureCardValues values;
    CaptureTarget target;

    bool operator==(const CaptureCard &) const = default;
};

// The cards of one list of the capture page, changed row by row: a progress tick touches
// one row and a card keeps its delegate (and its focus).
class CaptureCardListModel : public KeyedListModel<CaptureCard>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the capture page")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        NameRole,
        PairedRole,
        ModelTextRole,
        InfoRole,
        IconRole,
        // Whether the card offers a monitor chip, and its monitor (0-based).
        HasMonitorRole,
        MonitorRole,
        // Whether a transfer from the device runs, and the fraction of it done.
        HasProgressRole,
        ProgressRole,
        // The card's CaptureTarget, handed back by a tap.
        TargetRole,
    };
    Q_ENUM(Role)

    explicit CaptureCardListModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<CaptureCard> &cards() const { return rows(); }
    // Makes the rows those of `cards` (keys unique), changing as few as it can.
    void setCards(const QList<CaptureCard> &cards);

Q_SIGNALS:
    void countChanged();

protected:
    QList<int> changedRoles(const CaptureCard &before, const CaptureCard &after) const override;
};

} // namespace Glintpane
