#pragma once

#include "ui/desktop/autostart_service.h"

#include <QList>

using namespace Glintpane;

// An autostart entry that is only a flag; `refuse` makes every change fail.
class FakeAutostartService : public AutostartService
{
public:
    bool enabled = false;
    bool refuse = false;
    QList<bool> requests;

    bool setAutoStart(bool enable) override
    {
        requests << enable;
        if (refuse)
            return enabled == enable;
        enabled = enable;
        return true;
    }

    bool isEnabled() const override { return enabled; }
};
