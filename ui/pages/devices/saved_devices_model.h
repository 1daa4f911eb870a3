#pragma once

#include "core/records/favorite_device.h"
#include "ui/qml_shared_instance.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

namespace Glintpane {

class Container;

class ScreenServices;

// The devices page: this computer's name as the others see it,
// and the saved devices in the user's order, one row each. The rows are a copy of the
// saved list that a drag changes at once; the saved list's next state replaces it. The
// page writes nothing itself: every change is an action on the saved list or, for the
// rename, the settings and the server; a change that fails is shown and leaves the list
// as the saved list holds it.
class SavedDevicesModel : public QAbstractListModel, public QmlSharedInstance<SavedDevicesModel>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString ownAlias READ ownAlias NOTIFY ownAliasChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, IconRole };

    SavedDevicesModel(ScreenServices &screen, QObject *parent = nullptr);

    // Follows the saved list and this device's description from now on.
    void attach(Container &container);

    QString ownAlias() const { return m_ownAlias; }
    int count() const { return int(m_items.size()); }
    const QList<FavoriteDevice> &items() const { return m_items; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The end of a drag: the row at `oldIndex` dropped at `dropIndex`, counted in the
    // list before the row was taken out. The rows show the new order at once.
    Q_INVOKABLE void reorder(int oldIndex, int dropIndex);
    Q_INVOKABLE void editSavedDevice(int index);
    Q_INVOKABLE void deleteSavedDevice(int index);
    Q_INVOKABLE void editThisDeviceName();
    // The home shell's "Add" on this destination.
    Q_INVOKABLE void openAddDevicePanel();

    // The operations behind the buttons; each shows its own failure.
    QCoro::Task<void> moveSavedDevice(int from, int to);
    QCoro::Task<void> editDevice(FavoriteDevice device);
    QCoro::Task<void> deleteDevice(FavoriteDevice device);
    QCoro::Task<void> renameThisDevice();

Q_SIGNALS:
    void ownAliasChanged();
    void countChanged();

private:
    void followSavedList();
    void followOwnDevice();
    void setItems(QList<FavoriteDevice> items);
    // Runs an operation nobody awaits (it has already started: tasks start at once); a
    // failure ends up in an error snack bar. Until attached the page changes nothing.
    void run(QCoro::Task<void> operation);
    void showFailure(const QString &what, const std::exception &error);

    ScreenServices &m_screen;
    Container *m_container = nullptr;
    QList<FavoriteDevice> m_items;
    QString m_ownAlias = QStringLiteral("-");
};

} // namespace Glintpane
