#include "support/test_identity.h"

#include "core/records/stored_security_context.h"
#include "net/security/pem_text.h"

#include <QCryptographicHash>
#include <QFile>

#include <stdexcept>

using namespace Glintpane;

namespace {

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(GLINTPANE_TEST_FIXTURES_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("missing test fixture " + name.toStdString());
    }
    return file.readAll();
}

TestIdentity load(const QString &name)
{
    TestIdentity identity;
    identity.certificate = QSslCertificate(fixture(name + QStringLiteral(".crt")), QSsl::Pem);
    identity.key = QSslKey(fixture(name + QStringLiteral(".key")), QSsl::Rsa, QSsl::Pem);
    identity.fingerprint = QString::fromLatin1(identity.certificate.digest(QCryptographicHash::Sha1).toHex());
    return identity;
}

} // namespace

const TestIdentity &TestIdentity::server()
{
    static const TestIdentity identity = load(QStringLiteral("test-server"));
    return identity;
}

const TestIdentity &TestIdentity::client()
{
    static const TestIdentity identity = load(QStringLiteral("test-client"));
    return identity;
}

StoredSecurityContext TestIdentity::storedContext() const
{
    // Qt writes an RSA key in its PKCS #1 form, the stored form.
    return StoredSecurityContext{stripPemArmor(QString::fromLatin1(key.toPem())),
                                 stripPemArmor(QString::fromLatin1(certificate.toPem())), fingerprint};
}

const TestIdentity &TestIdentity::named(const QString &name)
{
    return name == QLatin1String("client") ? client() : server();
}
