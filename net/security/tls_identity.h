#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace Glintpane {

struct StoredSecurityContext;

// This device's key and certificate as the TLS facilities take them, loaded from
// the stored base64 bodies.
struct TlsIdentity
{
    QSslKey privateKey;
    QSslCertificate certificate;

    // Throws SecurityContextError when either body does not load.
    static TlsIdentity fromStored(const StoredSecurityContext &context);
};

} // namespace Glintpane
