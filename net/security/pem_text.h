#pragma once

#include <QByteArray>
#include <QString>

namespace Glintpane {

// The stored forms of the identity are the base64 bodies of PEM texts on one line;
// the TLS facilities want the armoured texts back.

// The base64 body of a PEM text: its non-empty lines that are not armour lines,
// joined without separator.
QString stripPemArmor(const QString &pem);

// A stored body wrapped into PEM text with the armour of an RSA private key in its
// PKCS #1 form, or of a certificate.
QByteArray privateKeyPem(const QString &body);
QByteArray certificatePem(const QString &body);

// 40 lower-case hex digits of the SHA-1 of DER bytes.
QString derFingerprint(const QByteArray &der);

// The fingerprint of a certificate given as PEM text.
QString certificateFingerprint(const QString &pem);

} // namespace Glintpane
