#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace Glintpane {

// The activation keys of the window it stands in (`ActivationKeys` in QML): Enter and
// Return press the focused button as Space does, whatever kind of button it is. Keys
// a text field or another control takes for itself stay theirs.
class ActivationKeys : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ActivationKeys(QQuickItem *parent = nullptr);

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QQuickWindow> m_window;
    // The button an Enter press went to, until its release.
    QPointer<QQuickItem> m_pressed;
};

} // namespace Glintpane
