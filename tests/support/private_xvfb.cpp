#include "support/private_xvfb.h"

bool startPrivateXvfb(QProcess &xvfb, const QString &screen)
{
    // -displayfd 1: it picks a free display and writes the number on its stdout.
    xvfb.setProcessChannelMode(QProcess::SeparateChannels);
    // Its compiled keymap goes to a /var/lib/xkb of its own: Xvfbs of other hosts may
    // have the same display number, and so the same keymap file name there.
    xvfb.start(QStringLiteral("unshare"),
               {"--mount", "--", "sh", "-c",
                "mount -t tmpfs tmpfs /tmp && mount -t tmpfs tmpfs /var/lib/xkb && exec Xvfb \"$@\"", "xvfb",
                "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
    if (!xvfb.waitForStarted(10000))
        return false;
    while (!xvfb.canReadLine()) {
        if (!xvfb.waitForReadyRead(10000))
            return false;
    }
    const QByteArray number = xvfb.readLine().trimmed();
    qputenv("DISPLAY", ":" + number);
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("XDG_SESSION_TYPE");
    return true;
}

PrivateXvfb::PrivateXvfb(QSize size) : m_previousDisplay(qgetenv("DISPLAY"))
{
    m_ready = startPrivateXvfb(m_server, QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()));
}

PrivateXvfb::~PrivateXvfb()
{
    m_server.terminate();
    m_server.waitForFinished(5000);
    if (m_previousDisplay.isEmpty())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", m_previousDisplay);
}
