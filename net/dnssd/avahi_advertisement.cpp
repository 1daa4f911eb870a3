#include "net/dnssd/avahi_advertisement.h"

#include "net/dnssd/avahi_client_connection.h"
#include "net/dnssd/dns_sd_error.h"

#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>

namespace Glintpane {

namespace {

// Enough for any local clash of names; each attempt takes the next "#n".
constexpr int kMaxRenames = 100;

[[noreturn]] void fail(int code)
{
    throw DnsSdError(avahiErrorText(code).toStdString());
}

} // namespace

AvahiAdvertisement::AvahiAdvertisement(std::unique_ptr<AvahiClientConnection> connection,
                                       DnsSdServiceInfo service, DnsSdEventHandler events)
    : m_connection(std::move(connection)), m_service(std::move(service)), m_events(std::move(events))
{
    connect(m_connection.get(), &AvahiClientConnection::stateChanged, this,
            &AvahiAdvertisement::onClientState);
}

AvahiAdvertisement::~AvahiAdvertisement()
{
    if (m_group)
        avahi_entry_group_free(m_group);
}

void AvahiAdvertisement::start()
{
    m_group = avahi_entry_group_new(m_connection->client(), &AvahiAdvertisement::onGroupState, this);
    if (!m_group)
        fail(avahi_client_errno(m_connection->client()));
    publish();
}

void AvahiAdvertisement::publish()
{
    AvahiStringList *txt = nullptr;
    for (auto it = m_service.txt.cbegin(); it != m_service.txt.cend(); ++it)
        txt = avahi_string_list_add_pair(txt, it.key().toUtf8().constData(), it.value().toUtf8().constData());
    int result = AVAHI_ERR_COLLISION;
    // A name that another program on this host already published fails at once.
    for (int attempt = 0; result == AVAHI_ERR_COLLISION && attempt < kMaxRenames; ++attempt) {
        if (attempt > 0)
            renameAfterCollision();
        result = avahi_entry_group_add_service_strlst(
            m_group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0),
            m_service.name.toUtf8().constData(), m_service.type.toUtf8().constData(), nullptr, nullptr,
            m_service.port, txt);
    }
    avahi_string_list_free(txt);
    if (result < 0)
        fail(result);
    if (const int committed = avahi_entry_group_commit(m_group); committed < 0)
        fail(committed);
}

void AvahiAdvertisement::renameAfterCollision()
{
    report({.kind = DnsSdEvent::Kind::nameExists, .service = m_service});
    char *alternative = avahi_alternative_service_name(m_service.name.toUtf8().constData());
    m_service.name = QString::fromUtf8(alternative);
    avahi_free(alternative);
}

void AvahiAdvertisement::onGroupState(AvahiEntryGroup *, AvahiEntryGroupState state, void *self)
{
    auto *advertisement = static_cast<AvahiAdvertisement *>(self);
    if (!advertisement->m_group)
        return; // the first call comes from inside avahi_entry_group_new
    if (state == AVAHI_ENTRY_GROUP_COLLISION) {
        advertisement->renameAfterCollision();
        avahi_entry_group_reset(advertisement->m_group);
        try {
            advertisement->publish();
        } catch (const DnsSdError &e) {
            advertisement->reportFailure(QString::fromUtf8(e.what()));
        }
    } else if (state == AVAHI_ENTRY_GROUP_FAILURE) {
        advertisement->reportFailure(advertisement->m_connection->lastError());
    }
}

// When the daemon re-registers its host name, it drops our records; they go back once
// it runs again.
void AvahiAdvertisement::onClientState(int state)
{
    if (!m_group)
        return;
    switch (state) {
    case AVAHI_CLIENT_S_COLLISION:
    case AVAHI_CLIENT_S_REGISTERING:
        avahi_entry_group_reset(m_group);
        break;
    case AVAHI_CLIENT_S_RUNNING:
        if (avahi_entry_group_is_empty(m_group)) {
            try {
                publish();
            } catch (const DnsSdError &e) {
                reportFailure(QString::fromUtf8(e.what()));
            }
        }
        break;
    case AVAHI_CLIENT_FAILURE:
        reportFailure(m_connection->lastError());
        break;
    default:
        break;
    }
}

void AvahiAdvertisement::report(DnsSdEvent event)
{
    QMetaObject::invokeMethod(
        this, [this, event = std::move(event)] { m_events(event); }, Qt::QueuedConnection);
}

void AvahiAdvertisement::reportFailure(const QString &error)
{
    report({.kind = DnsSdEvent::Kind::failed, .service = m_service, .error = error});
}

} // namespace Glintpane
