#include "net/scan/scan_facade_provider.h"

const ValueSlot<std::shared_ptr<ScanFacade>> scanFacadeProvider{
    "scanFacadeProvider", [](Container &container) { return std::make_shared<ScanFacade>(container); }};
