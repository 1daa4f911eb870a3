#pragma once

#include <QString>

#include <optional>

namespace Glintpane {

struct StoredSecurityContext;

// Why a stored identity cannot serve as this device's TLS identity: the key or the
// certificate does not load, the key does not belong to the certificate, or the stored
// fingerprint is not the certificate's. Nothing when it can.
std::optional<QString> storedIdentityProblem(const StoredSecurityContext &context);

} // namespace Glintpane
