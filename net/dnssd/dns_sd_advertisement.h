#pragma once

#include <QString>

namespace Glintpane {

// A service being advertised; destroying it stops the advertisement.
class DnsSdAdvertisement
{
public:
    virtual ~DnsSdAdvertisement() = default;
    // The name it is advertised under now (the platform may have renamed it after a
    // name conflict).
    virtual QString name() const = 0;
};

} // namespace Glintpane
