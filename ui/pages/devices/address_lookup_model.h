#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Glintpane {

class Container;

class ScreenServices;

// The dialog that looks a device up by its address (`AddressLookup` in QML, one per
// dialog): busy while a look-up runs; once one has found nothing it says so until the
// dialog closes. A device that answers is paired after the user confirms.
class AddressLookupModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the add-device panel")
    Q_PROPERTY(bool lookingUp READ isLookingUp NOTIFY changed)
    Q_PROPERTY(bool lookupFailed READ hasLookupFailed NOTIFY changed)
    Q_PROPERTY(int defaultPort READ defaultPort NOTIFY changed)

public:
    AddressLookupModel(Container &container, ScreenServices &screen, QObject *parent = nullptr);

    // Shows a new dialog; it goes when it is closed.
    static void open(Container &container, ScreenServices &screen);

    bool isLookingUp() const { return m_lookingUp; }
    bool hasLookupFailed() const { return m_lookupFailed; }
    // The configured port, which an address without one is looked up on.
    int defaultPort() const;
    bool isOpen() const { return m_open; }

    // "Submit", or Enter in the field.
    Q_INVOKABLE void submit(const QString &text);

    void setLookingUp(bool lookingUp);
    void showLookupFailed();
    void close();
    // The dialog is gone, however it went.
    void closed();

Q_SIGNALS:
    void changed();

private:
    Container &m_container;
    ScreenServices &m_screen;
    bool m_lookingUp = false;
    bool m_lookupFailed = false;
    bool m_open = true;
};

} // namespace Glintpane
