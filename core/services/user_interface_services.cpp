#include "core/services/user_interface_services.h"

#include "core/services/silent_user_interface_services.h"

namespace Glintpane {

const ValueSlot<std::shared_ptr<UserInterfaceServices>> uiServicesProvider{
    "uiServicesProvider", [](Container &) -> std::shared_ptr<UserInterfaceServices> {
        return std::make_shared<SilentUserInterfaceServices>();
    }};

} // namespace Glintpane
