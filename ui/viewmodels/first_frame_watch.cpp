#include "ui/viewmodels/first_frame_watch.h"

void FirstFrameWatch::setWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    disconnect(m_swapped);
    m_window = window;
    // Queued: the signal comes from the render thread.
    if (m_window && !m_drawn)
        m_swapped = connect(m_window, &QQuickWindow::frameSwapped, this, &FirstFrameWatch::markDrawn,
                            Qt::QueuedConnection);
    Q_EMIT windowChanged();
}

void FirstFrameWatch::markDrawn()
{
    disconnect(m_swapped);
    if (m_drawn)
        return;
    m_drawn = true;
    Q_EMIT drawnChanged();
}
