#include "net/security/pem_text.h"
#include "net/security/security_context_error.h"
#include "net/security/security_context_generator.h"
#include "net/security/stored_identity_check.h"
#include "net/security/tls_identity.h"
#include "support/test_identity.h"

#include <QCoroTask>
#include <QCryptographicHash>
#include <QDateTime>
#include <QSslCertificate>
#include <QSslKey>
#include <QTest>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

#include <memory>

using namespace Glintpane;

Q_DECLARE_METATYPE(StoredSecurityContext)

namespace {

struct X509Free
{
    void operator()(X509 *p) const { X509_free(p); }
};
struct PKeyFree
{
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
};

std::unique_ptr<X509, X509Free> parseCertificate(const QByteArray &der)
{
    const auto *data = reinterpret_cast<const unsigned char *>(der.constData());
    return std::unique_ptr<X509, X509Free>(d2i_X509(nullptr, &data, long(der.size())));
}

QString nameEntry(X509_NAME *name, int nid, bool *present)
{
    const int at = X509_NAME_get_index_by_NID(name, nid, -1);
    *present = at >= 0;
    if (at < 0)
        return {};
    const ASN1_STRING *value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, at));
    return QString::fromUtf8(reinterpret_cast<const char *>(ASN1_STRING_get0_data(value)),
                             ASN1_STRING_length(value));
}

qint64 asn1Seconds(const ASN1_TIME *time)
{
    struct tm parts = {};
    ASN1_TIME_to_tm(time, &parts);
    return qint64(timegm(&parts));
}

} // namespace

class TestSecurityContext : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void storedFormsAreSingleLineBodies();
    void fingerprintIsSha1OfCertificateDer();
    void privateKeyIsPkcs1AndMatchesCertificate();
    void certificateFields();
    void workerFormDoesNotBlockItsCaller();
    void stripPemArmor_data();
    void stripPemArmor();
    void rewrappedBodiesLoadBack_data();
    void rewrappedBodiesLoadBack();
    void unreadableStoredFormsAreRefused_data();
    void unreadableStoredFormsAreRefused();
    void storedIdentityProblems_data();
    void storedIdentityProblems();

private:
    StoredSecurityContext m_context;
    qint64 m_generatedAt = 0;
};

void TestSecurityContext::initTestCase()
{
    m_generatedAt = QDateTime::currentSecsSinceEpoch();
    m_context = generateSecurityContext(QStringLiteral("Glintpane"));
}

void TestSecurityContext::storedFormsAreSingleLineBodies()
{
    for (const QString &body : {m_context.privateKey, m_context.certificate}) {
        QVERIFY(!body.contains(QLatin1String("-----")));
        QVERIFY(!body.contains(u'\n'));
        QVERIFY(!body.contains(u'\r'));
        const auto decoded =
            QByteArray::fromBase64Encoding(body.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        QVERIFY(decoded);
        QVERIFY(decoded.decoded.size() > 500);
    }
}

void TestSecurityContext::fingerprintIsSha1OfCertificateDer()
{
    const QByteArray der = QByteArray::fromBase64(m_context.certificate.toLatin1());
    const QString expected =
        QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha1).toHex());
    QCOMPARE(m_context.certificateHash, expected);
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{40}$")).match(m_context.certificateHash).hasMatch());

    // Qt, loading the certificate independently, sees the same digest.
    const QSslCertificate qtCert(der, QSsl::Der);
    QVERIFY(!qtCert.isNull());
    QCOMPARE(QString::fromLatin1(qtCert.digest(QCryptographicHash::Sha1).toHex()), m_context.certificateHash);
    QCOMPARE(certificateFingerprint(QString::fromLatin1(qtCert.toPem())), m_context.certificateHash);
}

void TestSecurityContext::privateKeyIsPkcs1AndMatchesCertificate()
{
    const QByteArray der = QByteArray::fromBase64(m_context.privateKey.toLatin1());
    // PKCS #1: SEQUENCE { INTEGER 0, INTEGER modulus, ... }. PKCS #8 would carry an
    // AlgorithmIdentifier SEQUENCE where the modulus is.
    QCOMPARE(quint8(der.at(0)), quint8(0x30));
    const int lengthBytes = (quint8(der.at(1)) & 0x80) ? (quint8(der.at(1)) & 0x7f) : 0;
    const QByteArray afterHeader = der.mid(2 + lengthBytes);
    QVERIFY(afterHeader.startsWith(QByteArray("\x02\x01\x00", 3)));
    QCOMPARE(quint8(afterHeader.at(3)), quint8(0x02));

    const auto *data = reinterpret_cast<const unsigned char *>(der.constData());
    std::unique_ptr<EVP_PKEY, PKeyFree> key(d2i_PrivateKey(EVP_PKEY_RSA, nullptr, &data, long(der.size())));
    QVERIFY(key);
    QCOMPARE(EVP_PKEY_get_bits(key.get()), 2048);
    BIGNUM *exponent = nullptr;
    QVERIFY(EVP_PKEY_get_bn_param(key.get(), OSSL_PKEY_PARAM_RSA_E, &exponent) == 1);
    QCOMPARE(BN_get_word(exponent), 65537UL);
    BN_free(exponent);

    const auto cert = parseCertificate(QByteArray::fromBase64(m_context.certificate.toLatin1()));
    QVERIFY(cert);
    QCOMPARE(X509_check_private_key(cert.get(), key.get()), 1);

    const TlsIdentity identity = TlsIdentity::fromStored(m_context);
    QCOMPARE(identity.privateKey.algorithm(), QSsl::Rsa);
    QCOMPARE(identity.privateKey.type(), QSsl::PrivateKey);
    QCOMPARE(identity.privateKey.length(), 2048);
    QVERIFY(privateKeyPem(m_context.privateKey).startsWith("-----BEGIN RSA PRIVATE KEY-----\n"));
}

void TestSecurityContext::certificateFields()
{
    const auto cert = parseCertificate(QByteArray::fromBase64(m_context.certificate.toLatin1()));
    QVERIFY(cert);
    QCOMPARE(X509_get_version(cert.get()), long(X509_VERSION_3));
    QCOMPARE(ASN1_INTEGER_get(X509_get0_serialNumber(cert.get())), 1L);
    QCOMPARE(X509_get_signature_nid(cert.get()), NID_sha256WithRSAEncryption);
    QCOMPARE(X509_get_ext_count(cert.get()), 0);

    X509_NAME *subject = X509_get_subject_name(cert.get());
    QCOMPARE(X509_NAME_cmp(subject, X509_get_issuer_name(cert.get())), 0);
    QCOMPARE(X509_NAME_entry_count(subject), 6);
    bool present = false;
    QCOMPARE(nameEntry(subject, NID_commonName, &present), QStringLiteral("Glintpane"));
    for (int nid : {NID_organizationName, NID_organizationalUnitName, NID_localityName,
                    NID_stateOrProvinceName, NID_countryName}) {
        QCOMPARE(nameEntry(subject, nid, &present), QString());
        QVERIFY2(present, OBJ_nid2sn(nid));
    }

    const qint64 notBefore = asn1Seconds(X509_get0_notBefore(cert.get()));
    const qint64 notAfter = asn1Seconds(X509_get0_notAfter(cert.get()));
    QVERIFY(notBefore >= m_generatedAt - 1 && notBefore <= QDateTime::currentSecsSinceEpoch());
    QCOMPARE(notAfter - notBefore, 15330LL * 86400LL);

    const QSslCertificate qtCert(certificatePem(m_context.certificate), QSsl::Pem);
    QVERIFY(!qtCert.isNull());
    QCOMPARE(qtCert.subjectInfo(QSslCertificate::CommonName), QStringList{QStringLiteral("Glintpane")});
}

void TestSecurityContext::workerFormDoesNotBlockItsCaller()
{
    auto task = generateSecurityContextOnWorker(QStringLiteral("Glintpane"));
    QVERIFY(!task.isReady());
    const StoredSecurityContext context = QCoro::waitFor(std::move(task));
    QCOMPARE(certificateFingerprint(context.certificate), context.certificateHash);
    QVERIFY(context.certificateHash != m_context.certificateHash);
    QVERIFY(!TlsIdentity::fromStored(context).certificate.isNull());
}

void TestSecurityContext::stripPemArmor_data()
{
    QTest::addColumn<QString>("pem");
    QTest::addColumn<QString>("body");
    QTest::newRow("lf") << "-----BEGIN X-----\nQUJD\nREVG\n-----END X-----\n"
                        << "QUJDREVG";
    QTest::newRow("crlf") << "-----BEGIN X-----\r\nQUJD\r\nREVG\r\n-----END X-----\r\n"
                          << "QUJDREVG";
    QTest::newRow("blank lines") << "\n-----BEGIN X-----\n\nQUJD\n\n-----END X-----\n\n"
                                 << "QUJD";
    QTest::newRow("already a body") << "QUJDREVG"
                                    << "QUJDREVG";
}

void TestSecurityContext::stripPemArmor()
{
    QFETCH(QString, pem);
    QFETCH(QString, body);
    QCOMPARE(::stripPemArmor(pem), body);
}

void TestSecurityContext::rewrappedBodiesLoadBack_data()
{
    QTest::addColumn<int>("bodyLength");
    QTest::newRow("multiple of 64") << 128;
    QTest::newRow("shorter last line") << 130;
}

void TestSecurityContext::rewrappedBodiesLoadBack()
{
    QFETCH(int, bodyLength);
    const QString body = m_context.certificate.left(bodyLength);
    const QList<QByteArray> lines = certificatePem(body).split('\n');
    QCOMPARE(lines.first(), QByteArray("-----BEGIN CERTIFICATE-----"));
    QCOMPARE(lines.last(), QByteArray("-----END CERTIFICATE-----"));
    QCOMPARE(lines.size(), 2 + (bodyLength + 63) / 64);
    for (const QByteArray &line : lines.mid(1, lines.size() - 2)) {
        QVERIFY(!line.isEmpty());
        QVERIFY(line.size() <= 64);
    }
    QCOMPARE(::stripPemArmor(QString::fromLatin1(certificatePem(body))), body);
}

void TestSecurityContext::unreadableStoredFormsAreRefused_data()
{
    QTest::addColumn<bool>("breakKey");
    QTest::newRow("key") << true;
    QTest::newRow("certificate") << false;
}

void TestSecurityContext::unreadableStoredFormsAreRefused()
{
    QFETCH(bool, breakKey);
    StoredSecurityContext broken = m_context;
    (breakKey ? broken.privateKey : broken.certificate) = QStringLiteral("bm90IGEga2V5");
    QVERIFY_THROWS_EXCEPTION(SecurityContextError, TlsIdentity::fromStored(broken));
}

void TestSecurityContext::storedIdentityProblems_data()
{
    const StoredSecurityContext other = TestIdentity::server().storedContext();
    QTest::addColumn<StoredSecurityContext>("stored");
    QTest::addColumn<QString>("problem"); // empty: usable

    QTest::newRow("usable") << m_context << QString();
    StoredSecurityContext broken = m_context;
    broken.privateKey = QStringLiteral("bm90IGEga2V5");
    QTest::newRow("key not readable") << broken << QStringLiteral("The stored private key cannot be read");
    broken = m_context;
    broken.privateKey.clear();
    QTest::newRow("no key") << broken << QStringLiteral("The stored private key cannot be read");
    broken = m_context;
    broken.certificate = m_context.certificate.left(m_context.certificate.size() / 2);
    QTest::newRow("certificate cut short")
        << broken << QStringLiteral("The stored certificate cannot be read");
    broken = m_context;
    broken.certificateHash = other.certificateHash;
    QTest::newRow("another certificate's fingerprint")
        << broken << QStringLiteral("The stored fingerprint is not the certificate's");
    broken = m_context;
    broken.privateKey = other.privateKey;
    QTest::newRow("another identity's key")
        << broken << QStringLiteral("The stored private key does not belong to the certificate");
}

void TestSecurityContext::storedIdentityProblems()
{
    QFETCH(StoredSecurityContext, stored);
    QFETCH(QString, problem);
    QCOMPARE(storedIdentityProblem(stored).value_or(QString()), problem);
    // What the check lets through, the TLS layer loads.
    if (problem.isEmpty())
        QVERIFY(!TlsIdentity::fromStored(stored).privateKey.isNull());
}

QTEST_GUILESS_MAIN(TestSecurityContext)
#include "tst_security_context.moc"
