#include "net/security/pem_text.h"

#include <QCryptographicHash>
#include <QStringList>

namespace Glintpane {

namespace {

constexpr qsizetype pemLineLength = 64;

QByteArray wrapPem(const QString &body, const char *label)
{
    const QByteArray base64 = body.toLatin1();
    QByteArray out;
    out += "-----BEGIN ";
    out += label;
    out += "-----\n";
    for (qsizetype at = 0; at < base64.size(); at += pemLineLength) {
        out += base64.mid(at, pemLineLength);
        out += '\n';
    }
    out += "-----END ";
    out += label;
    out += "-----";
    return out;
}

} // namespace

QString stripPemArmor(const QString &pem)
{
    QString body;
    const QStringList lines = QString(pem).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(u'\n');
    for (const QString &line : lines) {
        if (!line.isEmpty() && !line.startsWith(QLatin1String("-----")))
            body += line;
    }
    return body;
}

QByteArray privateKeyPem(const QString &body)
{
    return wrapPem(body, "RSA PRIVATE KEY");
}

QByteArray certificatePem(const QString &body)
{
    return wrapPem(body, "CERTIFICATE");
}

QString derFingerprint(const QByteArray &der)
{
    return QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha1).toHex());
}

QString certificateFingerprint(const QString &pem)
{
    return derFingerprint(QByteArray::fromBase64(stripPemArmor(pem).toLatin1()));
}

} // namespace Glintpane
