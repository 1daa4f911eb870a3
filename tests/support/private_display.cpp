#include "support/private_display.h"

bool startPrivateDisplay(QProcess &xvfb, const QString &screen)
{
    // Its lock and socket files go to a /tmp of its own: the hosts share the machine's
    // /tmp but not their process ids, so an Xvfb would take another host's lock (or
    // anyone's on this machine) for a stale one. Clients here reach it by its abstract
    // socket, which belongs to this host's network namespace. -displayfd 1: it picks
    // a free display and writes the number on its stdout.
    xvfb.setProcessChannelMode(QProcess::SeparateChannels);
    xvfb.start(QStringLiteral("unshare"),
               {"--mount", "--", "sh", "-c", "mount -t tmpfs tmpfs /tmp && exec Xvfb \"$@\"", "xvfb",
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
