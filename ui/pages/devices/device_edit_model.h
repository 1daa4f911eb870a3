#pragma once

#include "core/records/favorite_device.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <optional>

namespace Glintpane {

class ScreenServices;

// The device edit dialog (`DeviceEdit` in QML, one per dialog): the name under which
// this computer lists a saved device, whether it may capture this screen and whether
// the capture page hides it. It stores nothing; the opener gets the edited entry.
class DeviceEditModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the pages that edit a saved device")
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString fieldText READ fieldText WRITE setFieldText NOTIFY fieldTextChanged)
    Q_PROPERTY(bool editing READ isEditing NOTIFY changed)
    Q_PROPERTY(bool allowCapture READ allowCapture WRITE setAllowCapture NOTIFY changed)
    Q_PROPERTY(bool hideDevice READ hideDevice WRITE setHideDevice NOTIFY changed)
    Q_PROPERTY(bool desktop READ isDesktopDevice CONSTANT)

public:
    // `desktop`: only a desktop computer can be captured, so only there the capture
    // permission can be changed.
    DeviceEditModel(FavoriteDevice device, bool desktop, QObject *parent = nullptr);

    QString name() const { return m_name; }
    QString fieldText() const { return m_fieldText; }
    void setFieldText(const QString &text);
    bool isEditing() const { return m_editing; }
    bool allowCapture() const { return m_allowCapture; }
    void setAllowCapture(bool allow);
    bool hideDevice() const { return m_hideDevice; }
    void setHideDevice(bool hide);
    bool isDesktopDevice() const { return m_desktop; }

    Q_INVOKABLE void startEditing();
    // Leaves the name editor: a name of blanks only falls back to the device's own
    // name (and the field with it); any other is kept as typed.
    Q_INVOKABLE void finishEditing();
    // "OK": takes a name still being typed, then closes the dialog with the entry.
    Q_INVOKABLE void accept();

    // The entry with the three edited fields; every other field as it was given.
    FavoriteDevice result() const;

    // Opens the dialog on `device`; the edited entry on "OK", nothing otherwise.
    static QCoro::Task<std::optional<FavoriteDevice>> edit(ScreenServices &screen, FavoriteDevice device,
                                                           bool desktop);

Q_SIGNALS:
    void changed();
    void fieldTextChanged();
    void accepted();

private:
    void takeTypedName();

    const FavoriteDevice m_device;
    const bool m_desktop;
    bool m_allowCapture;
    bool m_hideDevice;
    bool m_hasCustomName;
    QString m_name;
    QString m_fieldText;
    bool m_editing = false;
};

} // namespace Glintpane
