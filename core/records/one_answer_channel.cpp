#include "core/records/one_answer_channel.h"

namespace Glintpane {

void OneAnswerChannel::answer(bool value)
{
    if (m_result)
        return;
    m_result = value;
    Q_EMIT answered(value);
}

void OneAnswerChannel::withdraw()
{
    if (m_withdrawn)
        return;
    m_withdrawn = true;
    answer(false);
    Q_EMIT withdrawn();
}

} // namespace Glintpane
