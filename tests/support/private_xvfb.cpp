#include "support/private_xvfb.h"

PrivateXvfb::PrivateXvfb(QSize size) : m_previousDisplay(qgetenv("DISPLAY"))
{
    // -displayfd 1: the server prints the number it chose on its output.
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    while (m_server.waitForReadyRead(10000) && !m_server.canReadLine()) {
    }
    m_number = QString::fromLatin1(m_server.readLine()).trimmed();
    if (!m_number.isEmpty())
        qputenv("DISPLAY", (QStringLiteral(":") + m_number).toLatin1());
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
