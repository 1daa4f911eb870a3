#pragma once

#include <QAbstractItemModel>
#include <QSignalSpy>

// What a list model told its views, one spy a signal.
struct RowSignals
{
    explicit RowSignals(QAbstractItemModel *model)
        : inserted(model, &QAbstractItemModel::rowsInserted),
          removed(model, &QAbstractItemModel::rowsRemoved), moved(model, &QAbstractItemModel::rowsMoved),
          changed(model, &QAbstractItemModel::dataChanged), reset(model, &QAbstractItemModel::modelReset),
          layout(model, &QAbstractItemModel::layoutChanged)
    {
    }
    void clear()
    {
        for (QSignalSpy *spy : {&inserted, &removed, &moved, &changed, &reset, &layout})
            spy->clear();
    }
    // The roles of every dataChanged so far, one list a signal.
    QList<QList<int>> changedRoles() const
    {
        QList<QList<int>> roles;
        for (const QList<QVariant> &signal : changed)
            roles.append(signal.at(2).value<QList<int>>());
        return roles;
    }
    QSignalSpy inserted, removed, moved, changed, reset, layout;
};
