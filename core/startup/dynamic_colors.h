#pragma once

#include <QtGlobal>

namespace Glintpane {

// The colours that the operating system offers for the application. The theme builds
// the light colour scheme from them; what the core hands on is that scheme's primary
// colour, as a 32-bit ARGB value.
struct DynamicColors
{
    quint32 lightPrimary = 0;

    bool operator==(const DynamicColors &) const = default;
};

} // namespace Glintpane
