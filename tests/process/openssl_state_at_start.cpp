// Compiled into every test and peer program: they start as the application's main
// does, with OpenSSL's state kept to the end of the process.
#include "net/security/openssl_process_state.h"

using namespace Glintpane;

namespace {

[[maybe_unused]] const bool openSslStateKept = (keepOpenSslStateUntilExit(), true);

} // namespace
