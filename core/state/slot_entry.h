#pragma once

#include <QObject>

namespace Glintpane {

// The container's record of one slot that has been made. Its `changed` signal fires
// whenever the slot's value is replaced by a different one, so view models can use it
// as the NOTIFY signal of the properties that they read from the slot.
class SlotEntry : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~SlotEntry() override;
    // Runs the action whose turn came but has not started yet, if any; true when one ran.
    virtual bool runActionDue() { return false; }

Q_SIGNALS:
    void changed();
};

} // namespace Glintpane
