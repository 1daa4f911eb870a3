#pragma once

#include "core/records/stored_security_context.h"

#include <QCoroTask>
#include <QString>

namespace Glintpane {

// Makes a fresh identity: an RSA 2048 key pair, a certificate signing request for it
// and a self-signed certificate issued from that request, with `commonName` (the
// application's name text) as the subject's common name. Throws
// SecurityContextError when the crypto library fails.
//
// The key search takes a noticeable fraction of a second. The first start needs the
// identity before anything else runs and may call the blocking form; everything that
// runs beside a live window awaits the worker form.
StoredSecurityContext generateSecurityContext(const QString &commonName);
QCoro::Task<StoredSecurityContext> generateSecurityContextOnWorker(const QString &commonName);

} // namespace Glintpane
