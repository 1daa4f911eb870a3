#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace Glintpane {
struct StoredSecurityContext;
}

using namespace Glintpane;

// A certificate and key made for the tests only (tests/support/fixtures), never used by
// the product: one for the server side and a different one for clients, so that a test
// can tell which side's certificate it sees.
struct TestIdentity
{
    QSslCertificate certificate;
    QSslKey key;
    QString fingerprint; // SHA-1 of the DER bytes, lower-case hex

    // The identity as the settings store keeps it.
    StoredSecurityContext storedContext() const;

    static const TestIdentity &server();
    static const TestIdentity &client();
    // The client identity for "client", else the server one (a peer's --identity).
    static const TestIdentity &named(const QString &name);
};
