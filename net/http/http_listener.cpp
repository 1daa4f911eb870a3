#include "net/http/http_listener.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "net/http/accepted_descriptor.h"

#include <QSslSocket>
#include <QTimer>

namespace Glintpane {

namespace {

// Long enough that a starved process does not wake for nothing, short enough that a
// peer's connection waiting in the queue is taken well within its handshake's time.
constexpr std::chrono::milliseconds kRetryWhenStarved{250};
// Connections taken at one wake before the event loop has its turn; a longer queue is
// taken at the next wake.
constexpr int kAcceptsPerWake = 256;

} // namespace

HttpListener::HttpListener(QSslConfiguration tls, Limits limits, QObject *parent)
    : QTcpServer(parent), m_tls(std::move(tls)), m_limits(limits),
      m_places({.remotePlaces = limits.maxConnections, .placesPerAddress = limits.maxConnectionsPerAddress})
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryWhenStarved);
    connect(&m_retry, &QTimer::timeout, this, [this] { acceptAgain(); });
}

HttpListener::~HttpListener()
{
    m_queue.reset();
}

bool HttpListener::start(const QHostAddress &address, quint16 port)
{
    if (!listen(address, port))
        return false;
    pauseAccepting();
    m_queue = std::make_unique<QSocketNotifier>(socketDescriptor(), QSocketNotifier::Read);
    connect(m_queue.get(), &QSocketNotifier::activated, this, [this] { acceptQueued(); });
    return true;
}

void HttpListener::stop()
{
    m_retry.stop();
    m_queue.reset();
    close();
}

void HttpListener::acceptQueued()
{
    for (int i = 0; i < kAcceptsPerWake && m_queue; ++i) {
        const accepted_descriptor::Accepted next = accepted_descriptor::acceptNext(socketDescriptor());
        switch (next.outcome) {
        case accepted_descriptor::Accepted::Outcome::connection:
            m_starved = false;
            incomingConnection(next.descriptor);
            break;
        case accepted_descriptor::Accepted::Outcome::connectionLost:
            break;
        case accepted_descriptor::Accepted::Outcome::none:
            return;
        case accepted_descriptor::Accepted::Outcome::unavailable:
            waitForDescriptors();
            return;
        }
    }
}

void HttpListener::waitForDescriptors()
{
    if (!m_starved) {
        m_starved = true;
        Loggers::server().warning(
            QStringLiteral("No descriptor to spare for a new connection; waiting for one to close"));
    }
    m_queue->setEnabled(false);
    m_retry.start();
}

void HttpListener::acceptAgain()
{
    if (!m_queue || m_queue->isEnabled())
        return;
    m_retry.stop();
    m_queue->setEnabled(true);
}

void HttpListener::setCuttable(QObject *socket, bool cuttable)
{
    m_places.setCuttable(socket, cuttable);
}

void HttpListener::incomingConnection(qintptr handle)
{
    const QHostAddress address = accepted_descriptor::peerAddress(handle);
    const ConnectionPlaces::Admission admission =
        address.isNull() ? ConnectionPlaces::Admission{} : m_places.admit(address);
    if (!admission.admitted) {
        accepted_descriptor::refuse(handle);
        return;
    }
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    if (admission.cut) {
        cut(static_cast<QSslSocket *>(admission.cut));
    }
    track(socket, address);
    startHandshake(socket);
}

void HttpListener::track(QSslSocket *socket, const QHostAddress &address)
{
    m_places.take(socket, address);
    // Not connected with the listener as the context: the handshake's connections to the
    // listener are cut when the socket is handed over. A closed socket waits for its
    // deferred deletion; its place is free already.
    connect(socket, &QAbstractSocket::disconnected, &m_tracker, [this, socket] { m_places.release(socket); });
    connect(socket, &QObject::destroyed, &m_tracker, [this, socket] {
        m_places.release(socket);
        // Its descriptor is free now.
        acceptAgain();
    });
}

// A socket still in its handshake is the listener's own; one that was handed over closes,
// and its connection ends with it.
void HttpListener::cut(QSslSocket *socket)
{
    if (socket->parent() == this) {
        dropHandshake(socket);
        return;
    }
    m_places.release(socket);
    socket->abort();
}

void HttpListener::dropHandshake(QSslSocket *socket)
{
    disconnect(socket, nullptr, this, nullptr);
    m_places.release(socket);
    socket->abort();
    socket->deleteLater();
}

void HttpListener::startHandshake(QSslSocket *socket)
{
    // Bounds what the socket buffers while the server is not reading it.
    socket->setReadBufferSize(m_limits.socketReadBufferBytes);
    socket->setSslConfiguration(m_tls);

    auto *deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    const auto drop = [this, socket] { dropHandshake(socket); };
    connect(deadline, &QTimer::timeout, this, drop);
    connect(socket, &QAbstractSocket::errorOccurred, this, drop);
    connect(socket, &QAbstractSocket::disconnected, this, drop);
    connect(socket, &QSslSocket::encrypted, this, [this, socket, deadline] {
        disconnect(socket, nullptr, this, nullptr);
        delete deadline;
        Q_EMIT connectionEncrypted(socket);
    });
    deadline->start(m_limits.handshakeTimeout);
    socket->startServerEncryption();
}

} // namespace Glintpane
