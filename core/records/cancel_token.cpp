#include "core/records/cancel_token.h"

namespace Glintpane {

void CancelToken::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    Q_EMIT cancelled();
}

} // namespace Glintpane
