#pragma once

#include <QProcess>
#include <QSize>
#include <QString>

// An Xvfb of the given size for a benchmark, with DISPLAY pointing at it while it
// lives. It picks a free display number itself (-displayfd), so runs side by side do
// not collide, and listens on no TCP port.
class PrivateXvfb
{
public:
    explicit PrivateXvfb(QSize size);
    ~PrivateXvfb();
    PrivateXvfb(const PrivateXvfb &) = delete;
    PrivateXvfb &operator=(const PrivateXvfb &) = delete;

    bool ready() const { return !m_number.isEmpty(); }

private:
    QProcess m_server;
    QString m_number;
    QByteArray m_previousDisplay;
};
