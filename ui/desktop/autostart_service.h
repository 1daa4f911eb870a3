#pragma once

namespace Glintpane {

// The system's entry that starts this program at logon with "/startup".
class AutostartService
{
public:
    virtual ~AutostartService() = default;

    // Brings the entry in line with `enable`: true when the entry now matches (or
    // already did), false when it could not be written or the platform has none.
    // Failures are logged on "AutoStartHelper", never thrown.
    virtual bool setAutoStart(bool enable) = 0;

    // The start-up check that the entry still follows the setting. Unlike a change
    // the user makes, it leaves an entry for this program as it is, so that the
    // desktop's own way of switching the entry off stays in force.
    virtual bool syncAutoStart(bool enable) { return setAutoStart(enable); }

    // Whether an entry exists that starts this very program at logon.
    virtual bool isEnabled() const = 0;
};

} // namespace Glintpane
