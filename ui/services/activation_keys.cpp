#include "ui/services/activation_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickWindow>

namespace Glintpane {

namespace {

bool isActivationKey(const QKeyEvent &key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// A control that Space presses: the buttons, switches, check boxes and menu items.
bool isButton(const QQuickItem *item)
{
    return item && item->inherits("QQuickAbstractButton") && item->isEnabled();
}

} // namespace

ActivationKeys::ActivationKeys(QQuickItem *parent) : QQuickItem(parent)
{
}

void ActivationKeys::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = value.window;
        if (m_window)
            m_window->installEventFilter(this);
    }
    QQuickItem::itemChange(change, value);
}

bool ActivationKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    const auto &key = static_cast<const QKeyEvent &>(*event);
    if (!isActivationKey(key))
        return false;
    QQuickItem *focused = m_window->activeFocusItem();
    if (event->type() == QEvent::KeyPress) {
        if (!isButton(focused))
            return false;
        if (!key.isAutoRepeat())
            m_pressed = focused;
    } else if (!m_pressed || m_pressed != focused) {
        // The release of a press that went elsewhere, or to a button that has gone.
        return std::exchange(m_pressed, nullptr) != nullptr;
    }
    // The button sees the Space key it knows: pressed, then released and clicked.
    QKeyEvent space(event->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), key.isAutoRepeat());
    QCoreApplication::sendEvent(focused, &space);
    if (event->type() == QEvent::KeyRelease)
        m_pressed = nullptr;
    return true;
}

} // namespace Glintpane
