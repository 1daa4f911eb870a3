#include "ui/pages/devices/address_lookup_model.h"

#include "core/settings/settings_notifier.h"
#include "core/state/container.h"
#include "net/pairing/connect_to_address.h"
#include "net/pairing/manual_address_dialog.h"
#include "ui/services/screen_services.h"

#include <QPointer>

namespace Glintpane {

namespace {

// What the look-up sees of the dialog; the dialog may go while it runs.
class LookupDialog : public ManualAddressDialog
{
public:
    explicit LookupDialog(AddressLookupModel *model) : m_model(model) {}

    bool isOpen() const override { return m_model && m_model->isOpen(); }
    void setLookingUp(bool lookingUp) override
    {
        if (m_model)
            m_model->setLookingUp(lookingUp);
    }
    void showLookupFailed() override
    {
        if (m_model)
            m_model->showLookupFailed();
    }
    void close() override
    {
        if (m_model)
            m_model->close();
    }

private:
    QPointer<AddressLookupModel> m_model;
};

QCoro::Task<void> showLookupDialog(ScreenServices &screen, AddressLookupModel *model)
{
    const QVariantMap properties = ScreenServices::modelProperties(model);
    const QUrl addressDialog = ScreenServices::viewUrl(QStringLiteral("ManualAddressDialog.qml"));
    co_await screen.showDialog(addressDialog, properties);
    model->closed();
    model->deleteLater();
}

} // namespace

AddressLookupModel::AddressLookupModel(Container &container, ScreenServices &screen, QObject *parent)
    : QObject(parent), m_container(container), m_screen(screen)
{
    container.listen(settingsProvider, this, [this] { Q_EMIT changed(); });
}

void AddressLookupModel::open(Container &container, ScreenServices &screen)
{
    showLookupDialog(screen, new AddressLookupModel(container, screen));
}

int AddressLookupModel::defaultPort() const
{
    return int(m_container.read(settingsProvider).port);
}

void AddressLookupModel::submit(const QString &text)
{
    if (m_lookingUp)
        return;
    // Reports its own failures: the dialog's row, or the pairing's snack bars.
    connectToAddress(m_container, text, std::make_shared<LookupDialog>(this));
}

void AddressLookupModel::setLookingUp(bool lookingUp)
{
    if (lookingUp == m_lookingUp)
        return;
    m_lookingUp = lookingUp;
    Q_EMIT changed();
}

void AddressLookupModel::showLookupFailed()
{
    m_lookupFailed = true;
    Q_EMIT changed();
}

void AddressLookupModel::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_screen.closeRouteOf(this);
}

void AddressLookupModel::closed()
{
    m_open = false;
}

} // namespace Glintpane
