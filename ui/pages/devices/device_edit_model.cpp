#include "ui/pages/devices/device_edit_model.h"

#include "ui/services/screen_services.h"

#include <QPointer>

namespace Glintpane {

DeviceEditModel::DeviceEditModel(FavoriteDevice device, bool desktop, QObject *parent)
    : QObject(parent), m_device(std::move(device)), m_desktop(desktop), m_allowCapture(m_device.allowCapture),
      m_hideDevice(m_device.hideDevice), m_hasCustomName(m_device.editedAlias.has_value()),
      m_name(m_device.editedAlias.value_or(m_device.alias)), m_fieldText(m_name)
{
}

void DeviceEditModel::setFieldText(const QString &text)
{
    if (text == m_fieldText)
        return;
    m_fieldText = text;
    Q_EMIT fieldTextChanged();
}

void DeviceEditModel::setAllowCapture(bool allow)
{
    // Off a desktop the box stays as it is: nothing there can be captured.
    if (!m_desktop || allow == m_allowCapture)
        return;
    m_allowCapture = allow;
    Q_EMIT changed();
}

void DeviceEditModel::setHideDevice(bool hide)
{
    if (hide == m_hideDevice)
        return;
    m_hideDevice = hide;
    Q_EMIT changed();
}

void DeviceEditModel::startEditing()
{
    if (m_editing)
        return;
    m_editing = true;
    Q_EMIT changed();
}

void DeviceEditModel::takeTypedName()
{
    m_hasCustomName = !m_fieldText.trimmed().isEmpty();
    m_name = m_hasCustomName ? m_fieldText : m_device.alias;
}

void DeviceEditModel::finishEditing()
{
    takeTypedName();
    if (!m_hasCustomName)
        setFieldText(m_device.alias);
    m_editing = false;
    Q_EMIT changed();
}

void DeviceEditModel::accept()
{
    if (m_editing)
        takeTypedName();
    Q_EMIT accepted();
}

FavoriteDevice DeviceEditModel::result() const
{
    FavoriteDevice edited = m_device;
    edited.editedAlias = m_hasCustomName ? std::optional<QString>(m_name) : std::nullopt;
    edited.allowCapture = m_allowCapture;
    edited.hideDevice = m_hideDevice;
    return edited;
}

QCoro::Task<std::optional<FavoriteDevice>> DeviceEditModel::edit(ScreenServices &screen,
                                                                 FavoriteDevice device, bool desktop)
{
    // Owned here, not by the view: the result is read after the dialog has gone.
    auto model = std::make_unique<DeviceEditModel>(std::move(device), desktop);
    const QVariantMap properties = ScreenServices::modelProperties(model.get());
    const QUrl editDialog = ScreenServices::viewUrl(QStringLiteral("DeviceEditDialog.qml"));
    const QVariant closedWith = co_await screen.showDialog(editDialog, properties);
    std::optional<FavoriteDevice> edited;
    if (closedWith.typeId() == QMetaType::Bool && closedWith.toBool())
        edited = model->result();
    // The closed view may still hold the model until its own teardown.
    model.release()->deleteLater();
    co_return edited;
}

} // namespace Glintpane
