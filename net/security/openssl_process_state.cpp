#include "net/security/openssl_process_state.h"

#include <openssl/crypto.h>

namespace Glintpane {

void keepOpenSslStateUntilExit()
{
    // Fails only when OpenSSL can no longer be initialised at all; its own start-up
    // then reports the same failure where TLS is first used.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
}

} // namespace Glintpane
