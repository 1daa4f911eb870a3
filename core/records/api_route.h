#pragma once

#include "core/records/enum_info.h"

namespace Glintpane {

// The peer routes. A request URL is "https://", the address, ":", the port and the path.
enum class ApiRoute {
    info,
    hello,
    pair,
    notify,
    capture,
    preUpload,
    upload,
    cancel,
    show,
};

template <> struct EnumInfo<ApiRoute>
{
    static constexpr const char *typeName = "ApiRoute";
    static constexpr std::array names{"info",      "hello",  "pair",   "notify", "capture",
                                      "preUpload", "upload", "cancel", "show"};
};

// The route's path, e.g. "/korvel/remote/pre-upload".
QString apiRoutePath(ApiRoute route);

} // namespace Glintpane
