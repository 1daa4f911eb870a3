#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QSocketNotifier;

namespace Glintpane {

// Hears the kernel's reports of addresses and links coming and going (a second
// address, DHCP moving the address, a link set down or up), which Qt's reachability
// signals do not carry. A burst of reports within `settle` gives one call of
// `onChange`, after the last of them; `poke` counts as one more report.
class AddressChangeWatchLinux : public QObject
{
public:
    AddressChangeWatchLinux(std::function<void()> onChange, std::chrono::milliseconds settle,
                            QObject *parent = nullptr);
    ~AddressChangeWatchLinux() override;

    // False when the kernel refused the watch; `poke` still works then.
    bool isWatching() const { return m_fd >= 0; }
    void poke() { m_settle.start(); }

private:
    void drain();

    std::function<void()> m_onChange;
    QTimer m_settle;
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace Glintpane
