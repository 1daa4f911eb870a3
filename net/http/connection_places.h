#pragma once

#include <QHash>
#include <QHostAddress>

class QObject;

namespace Glintpane {

// The server's connection places: which connection holds one, from which address, in
// which order they came, and which of them may give theirs up.
//
// Remote addresses share a fixed number of places, a few at most per address. This
// machine's own addresses (127.0.0.1 and ::1) have places of their own, so that a local
// start-up probe or "show" gets through whatever the network does; any other loopback
// address counts as remote.
//
// When every remote place is taken, a newcomer from an address with fewer places takes
// the place of the oldest cuttable connection (one still in its handshake, waiting for a
// request head or still sending the body of a route open to anyone, nothing of a reply
// left to write) of the address with the most places.
// It does so only while its address, the new place counted, holds no more than that
// address keeps: every exchange evens the shares out, and two hosts that both want more
// never take places from each other in turn. A connection whose request is past its
// body, or whose client the route has checked, is never cut.
class ConnectionPlaces
{
public:
    struct Limits
    {
        int remotePlaces;
        int placesPerAddress;
    };
    struct Admission
    {
        bool admitted = false;
        QObject *cut = nullptr; // the connection whose place the newcomer takes, if any
    };

    explicit ConnectionPlaces(Limits limits);

    // Whether a connection from this address gets a place, and whose place it takes.
    Admission admit(const QHostAddress &address) const;
    // The connection holds a place now; it may be cut until it says otherwise.
    void take(QObject *connection, const QHostAddress &address);
    void release(QObject *connection);
    void setCuttable(QObject *connection, bool cuttable);

    static bool isOwnAddress(const QHostAddress &address);

private:
    struct Place
    {
        QHostAddress address;
        quint64 order = 0;
        bool cuttable = true;
    };

    QObject *oldestCuttable(int newcomerHeld) const;

    const Limits m_limits;
    QHash<QObject *, Place> m_places;
    QHash<QHostAddress, int> m_perAddress;
    int m_remoteCount = 0;
    int m_ownCount = 0;
    quint64 m_nextOrder = 0;
};

} // namespace Glintpane
