#include "core/logging/loggers.h"

#define GLINTPANE_DEFINE_LOGGER(name, accessor)                                                              \
    Q_LOGGING_CATEGORY(lc##name, #name, QtInfoMsg)                                                           \
    const Logger &Loggers::accessor()                                                                        \
    {                                                                                                        \
        static const Logger logger(lc##name());                                                              \
        return logger;                                                                                       \
    }

namespace Glintpane {

GLINTPANE_LOGGERS(GLINTPANE_DEFINE_LOGGER)
#undef GLINTPANE_DEFINE_LOGGER

} // namespace Glintpane
