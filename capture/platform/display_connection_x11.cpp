#include "capture/platform/display_connection_x11.h"

#include "capture/platform/capture_service.h"

#include <QList>

#include <X11/Xlib.h>

#include <mutex>

namespace Glintpane {

namespace {

// Xlib has one error handler per process. Ours is installed with the first connection
// and stays: it takes the errors of our open connections and hands every other one to
// the handler that was there before (so whoever else swaps handlers later and puts
// ours back loses nothing).
std::mutex g_handlerMutex;
QList<DisplayConnectionX11 *> g_openConnections;
XErrorHandler g_previousHandler = nullptr;
bool g_handlerInstalled = false;

int handleError(Display *display, XErrorEvent *event)
{
    {
        std::lock_guard lock(g_handlerMutex);
        for (DisplayConnectionX11 *connection : std::as_const(g_openConnections)) {
            if (connection->display() == display) {
                connection->recordError(event->error_code);
                return 0;
            }
        }
    }
    return g_previousHandler ? g_previousHandler(display, event) : 0;
}

} // namespace

DisplayConnectionX11::DisplayConnectionX11()
{
    m_name = qgetenv("DISPLAY");
    const QByteArray &name = m_name;
    if (name.isEmpty())
        throw CaptureError(QStringLiteral("There is no X11 display (DISPLAY is not set)"));
    m_display = XOpenDisplay(name.constData());
    if (!m_display)
        throw CaptureError(
            QStringLiteral("Cannot open the X11 display %1").arg(QString::fromLocal8Bit(name)));
    m_root = DefaultRootWindow(m_display);
    const int screen = DefaultScreen(m_display);
    m_rootArea = QRect(0, 0, DisplayWidth(m_display, screen), DisplayHeight(m_display, screen));

    std::lock_guard lock(g_handlerMutex);
    if (!g_handlerInstalled) {
        g_previousHandler = XSetErrorHandler(handleError);
        g_handlerInstalled = true;
    }
    g_openConnections.append(this);
}

bool DisplayConnectionX11::isXwayland() const
{
    int opcode = 0;
    int event = 0;
    int error = 0;
    return XQueryExtension(m_display, "XWAYLAND", &opcode, &event, &error) != 0;
}

DisplayConnectionX11::~DisplayConnectionX11()
{
    // Every request has been answered before the connection leaves the list, and it
    // leaves before the Display can be reused by another connection.
    XSync(m_display, False);
    {
        std::lock_guard lock(g_handlerMutex);
        g_openConnections.removeOne(this);
    }
    XCloseDisplay(m_display);
}

void DisplayConnectionX11::readRootArea()
{
    Window root = None;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (XGetGeometry(m_display, m_root, &root, &x, &y, &width, &height, &border, &depth))
        m_rootArea = QRect(0, 0, static_cast<int>(width), static_cast<int>(height));
    checkErrors(QStringLiteral("The screen's size could not be read"));
}

bool DisplayConnectionX11::succeeded()
{
    XSync(m_display, False);
    const bool ok = m_errorCode == 0;
    m_errorCode = 0;
    return ok;
}

void DisplayConnectionX11::checkErrors(const QString &what)
{
    XSync(m_display, False);
    if (m_errorCode == 0)
        return;
    char text[256] = {};
    XGetErrorText(m_display, m_errorCode, text, sizeof text);
    m_errorCode = 0;
    throw CaptureError(QStringLiteral("%1 (X error: %2)").arg(what, QString::fromLocal8Bit(text)));
}

void DisplayConnectionX11::recordError(int errorCode)
{
    if (m_errorCode == 0)
        m_errorCode = errorCode;
}

} // namespace Glintpane
