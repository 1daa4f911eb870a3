#pragma once

#include "core/state/container.h"
#include "net/scan/scan_facade.h"

#include <memory>

extern const ValueSlot<std::shared_ptr<ScanFacade>> scanFacadeProvider;
