#pragma once

#include <QObject>

#include <optional>

namespace Glintpane {

// Carries one boolean answer from the user (or from an acceptance step) to a request
// that waits for it. The first answer wins; later ones are ignored.
class OneAnswerChannel : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *handleName = "OneAnswerChannel";

    using QObject::QObject;

    void answer(bool value);
    std::optional<bool> result() const { return m_result; }

    // Nobody waits for the answer any more (the one who asked has gone): the channel
    // takes no as its answer, unless it has one already, and tells whoever shows the
    // question to stop showing it.
    void withdraw();
    bool isWithdrawn() const { return m_withdrawn; }

Q_SIGNALS:
    void answered(bool value);
    void withdrawn();

private:
    std::optional<bool> m_result;
    bool m_withdrawn = false;
};

} // namespace Glintpane
