// A host that claims to be a paired device, run inside a namespace host that shares that
// device's address:
//
//   impostor_peer --port P --group G --multicast-port M
//       Serves HTTPS on P with an identity of its own (a fresh certificate), says
//       "READY <port> <fingerprint>", and then:
//         "announce"  sends one UDP announcement "G10|<its fingerprint>|P" to G:M on eth0,
//                     as a peer announces itself; "ANNOUNCED".
//       It answers "hello" and "info" with a description of itself, as a peer would, and
//       any other request with 200; every request that reaches it is said first, as
//       "REACHED <method> <path>".

#include "core/json/json_object_text.h"
#include "core/records/register_dto.h"
#include "net/http/http_server.h"
#include "net/routes/json_reply.h"
#include "net/security/security_context_generator.h"
#include "net/security/tls_identity.h"
#include "support/peer_console.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QNetworkInterface>
#include <QUdpSocket>

using namespace Glintpane;

namespace {

HttpRouter impostorRouter(const RegisterDto &self)
{
    HttpRouter router;
    const auto describe = [self](HttpRequest &request) -> QCoro::Task<HttpResponse> {
        say(QStringLiteral("REACHED %1 %2").arg(QString::fromLatin1(request.method()), request.path()));
        co_return jsonReply(200, std::nullopt, std::nullopt, JsonObjectText(self));
    };
    const auto accept = [](HttpRequest &request) -> QCoro::Task<HttpResponse> {
        say(QStringLiteral("REACHED %1 %2").arg(QString::fromLatin1(request.method()), request.path()));
        while (co_await request.readBodyChunk()) {
        }
        co_return jsonReply(200);
    };
    router.add("GET", QStringLiteral("/korvel/remote/info"), describe);
    router.add("POST", QStringLiteral("/korvel/remote/hello"), describe);
    for (const char *route : {"pair", "notify", "capture", "pre-upload", "upload", "cancel", "show"})
        router.add("POST", QStringLiteral("/korvel/remote/") + QLatin1String(route), accept);
    return router;
}

void announce(const QString &fingerprint, quint16 port, const QString &group, quint16 multicastPort)
{
    QUdpSocket socket;
    socket.bind(QHostAddress(QHostAddress::AnyIPv4), 0);
    socket.setMulticastInterface(QNetworkInterface::interfaceFromName(QStringLiteral("eth0")));
    const QByteArray line = QStringLiteral("G10|%1|%2").arg(fingerprint).arg(port).toUtf8();
    const bool sent = socket.writeDatagram(line, QHostAddress(group), multicastPort) == line.size();
    say(sent ? QStringLiteral("ANNOUNCED") : QStringLiteral("FAILED announce: ") + socket.errorString());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("port"), QStringLiteral("HTTPS port"), QStringLiteral("port")});
    parser.addOption({QStringLiteral("group"), QStringLiteral("multicast group"), QStringLiteral("ip")});
    parser.addOption(
        {QStringLiteral("multicast-port"), QStringLiteral("multicast port"), QStringLiteral("port")});
    parser.process(app);
    const quint16 port = quint16(parser.value(QStringLiteral("port")).toUInt());
    const QString group = parser.value(QStringLiteral("group"));
    const quint16 multicastPort = quint16(parser.value(QStringLiteral("multicast-port")).toUInt());

    const StoredSecurityContext stored = generateSecurityContext(QStringLiteral("Impostor"));
    const TlsIdentity identity = TlsIdentity::fromStored(stored);
    const RegisterDto self{.alias = QStringLiteral("Impostor"),
                           .deviceModel = QStringLiteral("Linux"),
                           .deviceType = DeviceType::linux,
                           .fingerprint = stored.certificateHash,
                           .port = port,
                           .version = QStringLiteral("G10"),
                           .monitorCount = 1};
    HttpServer server(identity.certificate, identity.privateKey, impostorRouter(self));
    say(QStringLiteral("READY %1 %2").arg(server.start(port)).arg(stored.certificateHash));

    StdinCommands commands([&](const QString &command) {
        if (command == QLatin1String("announce"))
            announce(stored.certificateHash, port, group, multicastPort);
        else
            say(QStringLiteral("FAILED unknown command: ") + command);
    });
    return app.exec();
}
