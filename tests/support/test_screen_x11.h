#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>

struct _XDisplay;

// Paints known pictures on the test's X display through a connection of its own:
// override-redirect windows whose background the server draws, so what is on the
// screen is exact and needs no window manager. Everything it made goes with it.
class TestScreenX11
{
public:
    TestScreenX11();
    ~TestScreenX11();
    TestScreenX11(const TestScreenX11 &) = delete;
    TestScreenX11 &operator=(const TestScreenX11 &) = delete;

    // A picture whose pixels are all different within 4096x1024 and whose `tag` (0 to 3)
    // tells pictures apart, so any shift, scaling or cut of it shows.
    static QImage pattern(QSize size, int tag);

    // A mapped window showing the picture (its size is the window's) at position, in
    // the parent's coordinates (parent 0: the root). Returns the window's id.
    unsigned long addWindow(QPoint position, const QImage &picture, unsigned long parent = 0);
    unsigned long addWindow(const QRect &area, const QColor &colour, unsigned long parent = 0);
    void unmapWindow(unsigned long window);
    void destroyWindow(unsigned long window);

    void setInputFocus(unsigned long window);
    // Sets the window manager's _NET_ACTIVE_WINDOW on the root (0 removes it).
    void setActiveWindow(unsigned long window);
    void movePointer(QPoint position);

private:
    _XDisplay *m_display = nullptr;
    unsigned long m_root = 0;
    QList<unsigned long> m_pixmaps;
};
