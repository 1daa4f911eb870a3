#pragma once

#include <QProcess>
#include <QSize>
#include <QString>

// Starts an Xvfb of this host's own with one screen of `screen` ("1280x800x24") and
// points DISPLAY and the xcb platform at it; false when it could not be started.
//
// Its lock and socket files go to a /tmp of its own: the namespace hosts share the
// machine's /tmp but not their process ids, so an Xvfb would take another host's lock
// (or anyone's on this machine) for a stale one. Clients here reach it by its abstract
// socket, which belongs to this host's network namespace.
bool startPrivateXvfb(QProcess &xvfb, const QString &screen);

// A private Xvfb of the given size for a benchmark, with DISPLAY pointing at it while
// it lives; it picks a free display number itself and listens on no TCP port.
class PrivateXvfb
{
public:
    explicit PrivateXvfb(QSize size);
    ~PrivateXvfb();
    PrivateXvfb(const PrivateXvfb &) = delete;
    PrivateXvfb &operator=(const PrivateXvfb &) = delete;

    bool ready() const { return m_ready; }

private:
    QProcess m_server;
    bool m_ready = false;
    QByteArray m_previousDisplay;
};
