#pragma once

#include "core/startup/application_id.h"

// The application's fixed identifier, the same in every copy: the one text that a
// second start sends to the running instance's "show" route and that the route
// compares before bringing its window up.
inline const QString &kApplicationIdentifier = kApplicationId;
