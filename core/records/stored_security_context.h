#pragma once

#include "core/records/record.h"

#include <QString>

namespace Glintpane {

// This device's TLS identity: the PEM bodies (no armour lines, no line breaks) of the
// RSA private key and of the self-signed certificate, and the certificate's
// fingerprint. The text form never shows the private key, so the record can be
// logged safely.
struct StoredSecurityContext
{
    QString privateKey{};
    QString certificate{};
    QString certificateHash{};

    struct Changes
    {
        std::optional<QString> privateKey{};
        std::optional<QString> certificate{};
        std::optional<QString> certificateHash{};
    };

    RECORD(StoredSecurityContext)
    static const auto &fields()
    {
        static const auto table = std::tuple{RECORD_FIELD(privateKey).redacted(), RECORD_FIELD(certificate),
                                             RECORD_FIELD(certificateHash)};
        return table;
    }
};

} // namespace Glintpane
