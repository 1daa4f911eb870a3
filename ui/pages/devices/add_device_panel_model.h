#pragma once

#include "core/records/device.h"
#include "core/records/favorite_device.h"
#include "ui/components/keyed_list_model.h"

#include <QList>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace Glintpane {

class Container;

class ScreenServices;

// A found device the panel lists, under its key in the nearby list, with its name as
// shown.
struct AddDevicePanelRow
{
    QString key;
    Device device;
    QString shownName;
};

// The add-device panel (`AddDevice` in QML, one per panel): the found devices that are
// not saved, in the order they were found, and whether a scan runs. A tap on one pairs
// with it at once; "Look up IP address" leads to the address dialog.
class AddDevicePanelModel : public KeyedListModel<AddDevicePanelRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the devices page")
    Q_PROPERTY(bool scanning READ isScanning NOTIFY scanningChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { AliasRole = Qt::UserRole + 1, IconRole };

    AddDevicePanelModel(Container &container, ScreenServices &screen, QObject *parent = nullptr);

    // Shows a new panel; it goes when it is closed.
    static void open(Container &container, ScreenServices &screen);

    // The found devices whose fingerprint no saved device has.
    static QList<Device> unsavedDevices(Container &container);
    // Their names as the panel shows them: with the address after a name that reads like
    // a saved device's (lookAlikeSavedDevice).
    static QStringList shownNames(const QList<Device> &devices, const QList<FavoriteDevice> &saved);

    bool isScanning() const { return m_scanning; }
    int count() const { return int(rows().size()); }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // After the panel's first frame: a full discovery pass, which the panel never stops.
    Q_INVOKABLE void startScan();
    // The scan button: a pass that ignores the cool-downs.
    Q_INVOKABLE void forceScan();
    // Closes the panel, then pairs without asking again.
    Q_INVOKABLE void pair(int index);
    // Closes the panel, then opens the address dialog.
    Q_INVOKABLE void lookUpAddress();

Q_SIGNALS:
    void scanningChanged();
    void countChanged();

protected:
    QList<int> changedRoles(const AddDevicePanelRow &before, const AddDevicePanelRow &after) const override;

private:
    static QList<AddDevicePanelRow> unsavedRows(Container &container);
    void refresh();

    Container &m_container;
    ScreenServices &m_screen;
    bool m_scanning = false;
};

} // namespace Glintpane
