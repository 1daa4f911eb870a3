#include "ui/pages/pairing_request/pairing_request_model.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/logging/start_logged.h"
#include "core/startup/platform.h"
#include "core/texts/text_lookup.h"
#include "ui/components/device_type_icon.h"
#include "ui/pages/devices/device_edit_model.h"
#include "ui/services/screen_services.h"

#include <QPointer>

#include <exception>

namespace Glintpane {

PairingRequestModel::PairingRequestModel(FavoriteDevice candidate, PairingOperations operations,
                                         ScreenServices &screen, QObject *parent)
    : QObject(parent), m_candidate(std::move(candidate)), m_operations(std::move(operations)),
      m_screen(screen)
{
}

QString PairingRequestModel::name() const
{
    return m_candidate.editedAlias.value_or(m_candidate.alias);
}

QString PairingRequestModel::deviceTypeIcon() const
{
    return deviceTypeIconSource(m_candidate.deviceType);
}

QString PairingRequestModel::lookAlikeName() const
{
    if (!m_operations.lookAlike)
        return {};
    const std::optional<FavoriteDevice> other = m_operations.lookAlike(name(), m_candidate.fingerprint);
    return other ? other->editedAlias.value_or(other->alias) : QString();
}

void PairingRequestModel::approve()
{
    auto approveAndSave = [](QPointer<PairingRequestModel> self) -> QCoro::Task<void> {
        try {
            co_await self->approvePairRequest();
        } catch (const std::exception &error) {
            // Not saved, so not approved: the user may try again or decline.
            Loggers::homePage().warning(QStringLiteral("Saving the paired device failed"),
                                        QString::fromUtf8(error.what()));
            if (self && self->m_displayed) {
                self->m_answered = false;
                self->m_screen.showErrorSnackBar(QString::fromUtf8(error.what()));
            }
        }
    };
    startLogged(approveAndSave(this), Loggers::homePage(), QStringLiteral("Saving the paired device failed"));
}

void PairingRequestModel::decline()
{
    declinePairRequest();
}

void PairingRequestModel::editCandidate()
{
    startLogged(editPairCandidate(), Loggers::homePage(),
                QStringLiteral("Editing the pairing candidate failed"));
}

QCoro::Task<void> PairingRequestModel::approvePairRequest()
{
    if (m_answered)
        co_return;
    m_answered = true;
    const QPointer<PairingRequestModel> self(this);
    const FavoriteDevice saved = m_candidate;
    const std::optional<FavoriteDevice> earlier =
        m_operations.savedFavorite ? m_operations.savedFavorite(saved.fingerprint) : std::nullopt;
    // The entry exists before the requester learns of the approval.
    if (m_operations.saveFavorite)
        co_await m_operations.saveFavorite(saved);
    if (!self)
        co_return;
    if (!respond(true)) {
        co_await undoSave(saved, earlier);
        co_return;
    }
    if (!m_displayed)
        co_return;
    m_screen.closeRouteOf(this);
    const QString name = saved.editedAlias.value_or(saved.alias);
    m_screen.showInfoSnackBar(
        currentTranslations().text(QStringLiteral("messages.pairedWith"), {{QStringLiteral("name"), name}}));
}

QCoro::Task<void> PairingRequestModel::undoSave(FavoriteDevice saved, std::optional<FavoriteDevice> earlier)
{
    // Nobody waits for this approval any more (the requester gave up, or the server
    // restarted): a pairing that only this side knows of is no pairing.
    const QPointer<PairingRequestModel> self(this);
    const QString name = saved.editedAlias.value_or(saved.alias);
    if (m_operations.restoreFavorite)
        co_await m_operations.restoreFavorite(saved.fingerprint, std::move(earlier));
    if (!self || !m_displayed)
        co_return;
    m_screen.closeRouteOf(this);
    m_screen.showErrorSnackBar(
        currentTranslations().text(QStringLiteral("errors.isOffline"), {{QStringLiteral("name"), name}}));
}

void PairingRequestModel::declinePairRequest()
{
    if (m_answered)
        return;
    m_answered = true;
    respond(false);
    if (m_displayed)
        m_screen.closeRouteOf(this);
}

QCoro::Task<void> PairingRequestModel::editPairCandidate()
{
    const QPointer<PairingRequestModel> self(this);
    const bool desktop = isDesktop();
    std::optional<FavoriteDevice> edited = co_await DeviceEditModel::edit(m_screen, m_candidate, desktop);
    if (!self || !edited || !m_displayed)
        co_return;
    m_candidate = std::move(*edited);
    Q_EMIT candidateChanged();
}

void PairingRequestModel::pageClosed()
{
    m_displayed = false;
    respond(false);
}

bool PairingRequestModel::respond(bool approved)
{
    // The pending pairing takes only its first answer; the page gives no other.
    if (m_responded)
        return false;
    m_responded = true;
    return m_operations.respondToPairRequest && m_operations.respondToPairRequest(approved);
}

} // namespace Glintpane
