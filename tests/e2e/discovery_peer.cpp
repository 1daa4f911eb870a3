// A discovery peer for the namespace tests: runs one discovery service inside a host
// made by netns-harness.sh and tells what it hears on stdout, one line per event.
//
//   discovery_peer multicast      --fingerprint FP --port P   announces at start, listens
//   discovery_peer mdns-advertise --fingerprint FP --port P --name NAME
//   discovery_peer mdns-browse    --fingerprint FP            verifies what it finds
//   discovery_peer dnssd-browse                               the platform's raw reports
//   discovery_peer mdns-publish   --name NAME --port P --ip4 TEXT [--count N --first F]
//       advertises N services ("NAME F" .. "NAME F+N-1" when N > 1), each with a
//       fingerprint of its own and the TXT "ip4" TEXT, "{i}" replaced by its number
//   discovery_peer listen         --port P[,P...]             TCP on every address;
//       "count" is answered "COUNT <connections taken so far>"
//   discovery_peer udp-send       --source IP --port P --text TEXT
//       one datagram TEXT from IP to the group 224.0.0.192:P on eth0 (and to this
//       host's own listeners), then ends
//
// Lines out: "READY", "LOG <network-log line>", "WARN <logger>: <message> | <error>",
// "ANNOUNCED <ip> <port> <fp>", "EXITED <ip> <fp>", "VERIFY <ip> <port> <fp>",
// "PRESENCE <fp>", "LOST <fp> <ip> <port>", "FOUND <name>",
// "RESOLVED <name>|<port>|<addresses>|<k=v;...>", "GONE <name>", "CONNECTED <address>:<port>"
// (the local end of a connection a listener took), "SENT <source>" and "DONE <command>".
// Commands in (one per line): "announce", "exit" (exit announcement), "stop" (stop
// advertising), "ping"; end of input ends the peer.

#include "core/logging/logger.h"
#include "net/dnssd/avahi_dns_sd.h"
#include "net/dnssd/mdns_service.h"
#include "net/dnssd/mdns_service_type.h"
#include "net/multicast/multicast_service.h"
#include "net/network_state/network_address_source_linux.h"
#include "support/peer_console.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <vector>

using namespace Glintpane;

namespace {

struct Options
{
    QString mode;
    QString fingerprint;
    QString ports; // "P" or "P,P,..."
    QString name;
    QString ip4;
    int count = 1;
    int first = 0;
    QString source;
    QString text;

    quint16 port() const { return quint16(ports.section(u',', 0, 0).toUInt()); }
};

DiscoveryContext contextFor(const Options &options)
{
    SettingsState settings;
    settings.deviceName = options.name;
    settings.port = options.port();
    settings.multicastGroup = QStringLiteral("224.0.0.192");
    const QString ownIp = qEnvironmentVariable("GLINTPANE_NETNS_IP");
    return DiscoveryContext{
        .settings = [settings] { return settings; },
        .fingerprint = [fp = options.fingerprint] { return fp; },
        .serverPort = [port = options.port()]() -> std::optional<quint16> { return port; },
        .localIps = [ownIp] { return ownIp.isEmpty() ? QStringList() : QStringList{ownIp}; },
        .addLog = [](const QString &line) { say(QStringLiteral("LOG ") + line); },
    };
}

// The nearby list of this peer: it prints what it is handed and takes every verified
// endpoint as the device that was announced there.
DiscoveryHooks printingHooks(const QString &verifyWord)
{
    DiscoveryHooks hooks;
    hooks.removeOnExitAnnouncement = [](QString ip, QString fp) -> QCoro::Task<bool> {
        say(QStringLiteral("EXITED %1 %2").arg(ip, fp));
        co_return true;
    };
    hooks.markPresence = [](const QString &fp) { say(QStringLiteral("PRESENCE ") + fp); };
    hooks.verifyAnnouncedEndpoint =
        [verifyWord](QString ip, quint16 port,
                     std::optional<QString> fp) -> QCoro::Task<std::optional<Device>> {
        say(QStringLiteral("%1 %2 %3 %4")
                .arg(verifyWord, ip)
                .arg(port)
                .arg(fp.value_or(QStringLiteral("-"))));
        co_return Device{.ip = ip, .port = port, .fingerprint = fp.value_or(QString()), .alias = ip};
    };
    hooks.deviceByFingerprint = [](const std::optional<QString> &) { return std::optional<Device>(); };
    hooks.onMdnsServiceLost = [](const QString &fp, const QString &ip, quint16 port) {
        say(QStringLiteral("LOST %1 %2 %3").arg(fp, ip).arg(port));
    };
    return hooks;
}

QString describe(const DnsSdServiceInfo &service)
{
    QStringList txt;
    for (auto it = service.txt.cbegin(); it != service.txt.cend(); ++it)
        txt << it.key() + u'=' + it.value();
    return QStringLiteral("%1|%2|%3|%4")
        .arg(service.name)
        .arg(service.port)
        .arg(service.hostAddresses.join(u','), txt.join(u';'));
}

// Services of whatever name, port and "ip4" a host on the network cares to publish.
QCoro::Task<void> publish(DnsSdPlatform *platform, Options options,
                          std::vector<std::unique_ptr<DnsSdAdvertisement>> *out)
{
    for (int i = options.first; i < options.first + options.count; ++i) {
        DnsSdServiceInfo service{.name = options.count > 1 ? QStringLiteral("%1 %2").arg(options.name).arg(i)
                                                           : options.name,
                                 .type = kMdnsServiceType,
                                 .port = options.port()};
        const QString number = QString::number(i);
        service.txt = {{QStringLiteral("v"), QStringLiteral("G10")},
                       {QStringLiteral("fp"), QString::number(0xf0000 + i, 16).rightJustified(40, u'e')},
                       {QStringLiteral("ip4"), QString(options.ip4).replace(QStringLiteral("{i}"), number)}};
        out->push_back(co_await platform->advertise(service, [](const DnsSdEvent &) {}));
    }
}

// Accepts on every address at each port, tells the local end, and hangs up.
std::vector<std::unique_ptr<QTcpServer>> listenOn(const QString &ports, int *taken)
{
    std::vector<std::unique_ptr<QTcpServer>> servers;
    for (const QString &port : ports.split(u',')) {
        auto server = std::make_unique<QTcpServer>();
        if (!server->listen(QHostAddress::AnyIPv4, quint16(port.toUInt()))) {
            say(QStringLiteral("FAILED listen ") + server->errorString());
            continue;
        }
        QTcpServer *raw = server.get();
        QObject::connect(raw, &QTcpServer::newConnection, raw, [raw, taken] {
            while (QTcpSocket *socket = raw->nextPendingConnection()) {
                ++*taken;
                say(QStringLiteral("CONNECTED %1:%2")
                        .arg(socket->localAddress().toString())
                        .arg(socket->localPort()));
                socket->abort();
                socket->deleteLater();
            }
        });
        servers.push_back(std::move(server));
    }
    return servers;
}

// A datagram from a source address of this host's choosing, as anyone may send one.
bool sendFrom(const QString &source, quint16 port, const QString &text)
{
    QUdpSocket socket;
    if (!socket.bind(QHostAddress(source), 0)) {
        say(QStringLiteral("FAILED bind ") + socket.errorString());
        return false;
    }
    socket.setMulticastInterface(QNetworkInterface::interfaceFromName(QStringLiteral("eth0")));
    socket.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
    const QByteArray bytes = text.toUtf8();
    if (socket.writeDatagram(bytes, QHostAddress(QStringLiteral("224.0.0.192")), port) != bytes.size()) {
        say(QStringLiteral("FAILED send ") + socket.errorString());
        return false;
    }
    say(QStringLiteral("SENT ") + source);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("mode"), QStringLiteral("multicast, mdns-advertise, ..."));
    parser.addOption(
        {QStringLiteral("fingerprint"), QStringLiteral("Own fingerprint."), QStringLiteral("fp")});
    parser.addOption(
        {QStringLiteral("port"), QStringLiteral("HTTPS port."), QStringLiteral("port"), "41283"});
    parser.addOption({QStringLiteral("name"), QStringLiteral("Device name."), QStringLiteral("name")});
    parser.addOption(
        {QStringLiteral("ip4"), QStringLiteral("TXT \"ip4\" to publish."), QStringLiteral("text")});
    parser.addOption(
        {QStringLiteral("count"), QStringLiteral("Services to publish."), QStringLiteral("n"), "1"});
    parser.addOption(
        {QStringLiteral("first"), QStringLiteral("Number of the first."), QStringLiteral("n"), "0"});
    parser.addOption({QStringLiteral("source"), QStringLiteral("Source address."), QStringLiteral("ip")});
    parser.addOption({QStringLiteral("text"), QStringLiteral("Datagram to send."), QStringLiteral("text")});
    parser.process(app);
    const Options options{.mode = parser.positionalArguments().value(0),
                          .fingerprint = parser.value(QStringLiteral("fingerprint")),
                          .ports = parser.value(QStringLiteral("port")),
                          .name = parser.value(QStringLiteral("name")),
                          .ip4 = parser.value(QStringLiteral("ip4")),
                          .count = parser.value(QStringLiteral("count")).toInt(),
                          .first = parser.value(QStringLiteral("first")).toInt(),
                          .source = parser.value(QStringLiteral("source")),
                          .text = parser.value(QStringLiteral("text"))};

    Logger::setListener([](const LogRecord &record) {
        if (record.level >= LogLevel::Warning)
            say(QStringLiteral("WARN %1: %2 | %3").arg(record.loggerName, record.message, record.error));
    });

    NetworkAddressSourceLinux interfaces;
    std::unique_ptr<MulticastService> multicast;
    std::unique_ptr<MdnsService> mdns;
    std::unique_ptr<DnsSdPlatform> rawDnsSd;
    std::unique_ptr<DnsSdDiscovery> rawBrowse;
    std::vector<std::unique_ptr<DnsSdAdvertisement>> published;
    std::vector<std::unique_ptr<QTcpServer>> listeners;
    int connections = 0;
    std::function<void(const QString &)> handle = [](const QString &command) {
        say(QStringLiteral("UNKNOWN ") + command);
    };

    if (options.mode == QLatin1String("multicast")) {
        multicast =
            std::make_unique<MulticastService>(contextFor(options), printingHooks("ANNOUNCED"), interfaces);
        auto start = [](MulticastService *service) -> QCoro::Task<void> {
            co_await service->startMulticastListener();
            say(QStringLiteral("READY"));
            co_await service->sendAnnouncement({.force = true});
        };
        step(start(multicast.get()), {});
        handle = [&multicast](const QString &command) {
            if (command == QLatin1String("exit"))
                step(multicast->sendAnnouncement({.exit = true}), QStringLiteral("DONE exit"));
            else if (command == QLatin1String("announce"))
                step(multicast->sendAnnouncement({.force = true}), QStringLiteral("DONE announce"));
        };
    } else if (options.mode == QLatin1String("mdns-publish")) {
        rawDnsSd = std::make_unique<AvahiDnsSd>();
        step(publish(rawDnsSd.get(), options, &published), QStringLiteral("READY"));
    } else if (options.mode == QLatin1String("listen")) {
        listeners = listenOn(options.ports, &connections);
        say(QStringLiteral("READY"));
        handle = [&connections](const QString &command) {
            if (command == QLatin1String("count"))
                say(QStringLiteral("COUNT %1").arg(connections));
        };
    } else if (options.mode == QLatin1String("udp-send")) {
        return sendFrom(options.source, options.port(), options.text) ? 0 : 1;
    } else if (options.mode.startsWith(QLatin1String("mdns-"))) {
        mdns = std::make_unique<MdnsService>(std::make_unique<AvahiDnsSd>(), contextFor(options),
                                             printingHooks("VERIFY"));
        if (options.mode == QLatin1String("mdns-advertise"))
            step(mdns->startAdvertising(options.port()), QStringLiteral("READY"));
        else
            step(mdns->startBrowsing(), QStringLiteral("READY"));
        handle = [&mdns](const QString &command) {
            if (command == QLatin1String("stop"))
                step(mdns->stopAdvertising(), QStringLiteral("DONE stop"));
        };
    } else if (options.mode == QLatin1String("dnssd-browse")) {
        rawDnsSd = std::make_unique<AvahiDnsSd>();
        auto start = [](DnsSdPlatform *platform, std::unique_ptr<DnsSdDiscovery> *out) -> QCoro::Task<void> {
            DnsSdEventHandler events = [out](const DnsSdEvent &event) {
                if (event.kind == DnsSdEvent::Kind::found) {
                    say(QStringLiteral("FOUND ") + event.service.name);
                    try {
                        if (*out)
                            (*out)->resolve(event.service);
                    } catch (const std::exception &e) {
                        say(QStringLiteral("FAILED ") + QString::fromUtf8(e.what()));
                    }
                } else if (event.kind == DnsSdEvent::Kind::resolved) {
                    say(QStringLiteral("RESOLVED ") + describe(event.service));
                } else if (event.kind == DnsSdEvent::Kind::lost) {
                    say(QStringLiteral("GONE ") + event.service.name);
                }
            };
            *out = co_await platform->browse(kMdnsServiceType, std::move(events));
            say(QStringLiteral("READY"));
        };
        step(start(rawDnsSd.get(), &rawBrowse), {});
    } else {
        say(QStringLiteral("FAILED unknown mode ") + options.mode);
        return 2;
    }

    StdinCommands commands(handle);
    const int status = app.exec();
    rawBrowse.reset();
    published.clear();
    return status;
}
