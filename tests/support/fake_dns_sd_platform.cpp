#include "fake_dns_sd_platform.h"

#include "net/discovery/completion_latch.h"
#include "net/dnssd/dns_sd_error.h"

using namespace Glintpane;

namespace {

class FakeAdvertisement : public DnsSdAdvertisement
{
public:
    FakeAdvertisement(std::shared_ptr<FakeDnsSdPlatform::State> state, QString name)
        : m_state(std::move(state)), m_name(std::move(name))
    {
        ++m_state->liveAdvertisements;
    }
    ~FakeAdvertisement() override
    {
        --m_state->liveAdvertisements;
        m_state->advertisementEvents = {};
    }
    QString name() const override { return m_name; }

private:
    std::shared_ptr<FakeDnsSdPlatform::State> m_state;
    QString m_name;
};

class FakeDiscovery : public DnsSdDiscovery
{
public:
    explicit FakeDiscovery(std::shared_ptr<FakeDnsSdPlatform::State> state) : m_state(std::move(state))
    {
        ++m_state->liveDiscoveries;
    }
    ~FakeDiscovery() override
    {
        --m_state->liveDiscoveries;
        m_state->discoveryEvents = {};
    }
    void resolve(const DnsSdServiceInfo &service) override
    {
        if (m_state->resolveError)
            throw DnsSdError(m_state->resolveError->toStdString());
        m_state->resolved.append(service.name);
    }

private:
    std::shared_ptr<FakeDnsSdPlatform::State> m_state;
};

QCoro::Task<void> passGate(std::shared_ptr<FakeDnsSdPlatform::State> state)
{
    if (const auto gate = state->startGate)
        co_await gate->wait();
}

} // namespace

QCoro::Task<std::unique_ptr<DnsSdAdvertisement>> FakeDnsSdPlatform::advertise(DnsSdServiceInfo service,
                                                                              DnsSdEventHandler events)
{
    const auto state = m_state;
    ++state->advertiseCalls;
    co_await passGate(state);
    if (state->advertiseError)
        throw DnsSdError(state->advertiseError->toStdString());
    state->advertised.append(service);
    state->advertisementEvents = std::move(events);
    co_return std::make_unique<FakeAdvertisement>(state, service.name);
}

QCoro::Task<std::unique_ptr<DnsSdDiscovery>> FakeDnsSdPlatform::browse(QString, DnsSdEventHandler events)
{
    const auto state = m_state;
    ++state->browseCalls;
    co_await passGate(state);
    if (state->browseError)
        throw DnsSdError(state->browseError->toStdString());
    state->discoveryEvents = std::move(events);
    co_return std::make_unique<FakeDiscovery>(state);
}
