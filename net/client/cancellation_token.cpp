#include "net/client/cancellation_token.h"

struct CancellationToken::State : CancellationSignal
{
    bool isSet = false;
};

CancellationToken::CancellationToken()
    : m_state(std::make_shared<State>())
{
}

void CancellationToken::cancel() const
{
    if (m_state->isSet)
        return;
    m_state->isSet = true;
    emit m_state->cancelled();
}

bool CancellationToken::isCancelled() const
{
    return m_state->isSet;
}

const CancellationSignal *CancellationToken::notifier() const
{
    return m_state.get();
}
