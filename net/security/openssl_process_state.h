#pragma once

namespace Glintpane {

// Keeps OpenSSL's state to the end of the process instead of letting OpenSSL free it
// from an exit handler of its own. That handler runs while threads that used TLS may
// still be ending (Qt lets a network access manager's thread go before the thread has
// run its clean-up): such a thread then finds OpenSSL's per-thread bookkeeping gone and
// either never frees its state or frees it into what the handler just freed. Call it
// before anything else uses OpenSSL: only the first initialisation decides.
void keepOpenSslStateUntilExit();

} // namespace Glintpane
