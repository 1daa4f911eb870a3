#pragma once

#include <QObject>

namespace Glintpane {

// Cancels the HTTP requests of one send session: the clients watch it and abort.
class CancelToken : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *handleName = "CancelToken";

    using QObject::QObject;

    void cancel();
    bool isCancelled() const { return m_cancelled; }

Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};

} // namespace Glintpane
