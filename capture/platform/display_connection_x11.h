#pragma once

#include <QRect>
#include <QString>

struct _XDisplay;

namespace Glintpane {

// A private Xlib connection to the display named by DISPLAY, kept by the captures.
// While it lives, X errors of its requests are collected instead of ending the
// process (Xlib's default), and checkErrors() turns them into a CaptureError.
// Used on one thread at a time.
class DisplayConnectionX11
{
public:
    // Throws CaptureError when no X display can be reached.
    DisplayConnectionX11();
    ~DisplayConnectionX11();
    DisplayConnectionX11(const DisplayConnectionX11 &) = delete;
    DisplayConnectionX11 &operator=(const DisplayConnectionX11 &) = delete;

    _XDisplay *display() const { return m_display; }
    unsigned long root() const { return m_root; }
    // The whole desktop: the root window's rectangle, as of the connection's start or
    // the last readRootArea().
    QRect rootArea() const { return m_rootArea; }
    // Asks the server for the root window's size again: RandR may have changed it.
    void readRootArea();
    // The display's name, as DISPLAY gave it.
    QByteArray name() const { return m_name; }
    // Whether the server is Xwayland, which sees only its own clients' windows.
    bool isXwayland() const;

    // Waits until the server has handled every request so far; when one of them
    // failed, throws CaptureError with `what` and the server's error text.
    void checkErrors(const QString &what);
    // The same, without throwing: whether the requests so far succeeded.
    bool succeeded();

    // Called by the shared error handler.
    void recordError(int errorCode);

private:
    QByteArray m_name;
    _XDisplay *m_display = nullptr;
    unsigned long m_root = 0;
    QRect m_rootArea;
    int m_errorCode = 0;
};

} // namespace Glintpane
