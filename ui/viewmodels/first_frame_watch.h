#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

// Tells QML when its window has drawn a frame, on the GUI thread: the window reports a
// swapped frame from the render thread, which QML handlers must not run on. Views use
// it to build what is not shown yet once the first frame is out.
class FirstFrameWatch : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool drawn READ isDrawn NOTIFY drawnChanged)

public:
    using QObject::QObject;

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);
    bool isDrawn() const { return m_drawn; }

Q_SIGNALS:
    void windowChanged();
    void drawnChanged();

private:
    void markDrawn();

    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_swapped;
    bool m_drawn = false;
};
