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

Q_SIGNALS:
    void answered(bool value);

private:
    std::optional<bool> m_result;
};

} // namespace Glintpane
