#pragma once

#include <QString>

// This device's TLS identity in the forms the settings store keeps: the base64
// bodies of the PKCS #1 private key and of the certificate's DER (one line each,
// no armour), and the certificate's fingerprint.
struct GeneratedSecurityContext
{
    QString privateKey;
    QString certificate;
    QString certificateHash;

    bool operator==(const GeneratedSecurityContext &) const = default;
};
