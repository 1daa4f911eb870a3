#pragma once

namespace Glintpane {

// What looking up a typed address needs of the manual-address dialog; the user
// interface implements it.
class ManualAddressDialog
{
public:
    virtual ~ManualAddressDialog() = default;

    // False once the dialog was closed, by the user or by code.
    virtual bool isOpen() const = 0;
    // While looking up, the field and the submit button are disabled.
    virtual void setLookingUp(bool lookingUp) = 0;
    // Shows the row that says that nothing answered at the address.
    virtual void showLookupFailed() = 0;
    virtual void close() = 0;
};

} // namespace Glintpane
