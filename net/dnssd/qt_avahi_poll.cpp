#include "net/dnssd/qt_avahi_poll.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <limits>

#include <sys/time.h>

// Avahi declares these two types and leaves their definition to the poll adapter.
struct AvahiWatch
{
    int fd = -1;
    AvahiWatchCallback callback = nullptr;
    void *userdata = nullptr;
    AvahiWatchEvent happened = AvahiWatchEvent(0);
    QSocketNotifier *read = nullptr;
    QSocketNotifier *write = nullptr;
};

struct AvahiTimeout
{
    AvahiTimeoutCallback callback = nullptr;
    void *userdata = nullptr;
    QTimer *timer = nullptr;
};

namespace Glintpane {

namespace {

// The callback may free the watch or time-out: nothing touches it afterwards.
void dispatchWatch(AvahiWatch *watch, AvahiWatchEvent event)
{
    watch->happened = event;
    const AvahiWatchCallback callback = watch->callback;
    void *userdata = watch->userdata;
    callback(watch, watch->fd, event, userdata);
}

void setWatchEvents(AvahiWatch *watch, AvahiWatchEvent events)
{
    watch->read->setEnabled(events & AVAHI_WATCH_IN);
    watch->write->setEnabled(events & AVAHI_WATCH_OUT);
}

AvahiWatch *watchNew(const AvahiPoll *, int fd, AvahiWatchEvent events, AvahiWatchCallback callback,
                     void *userdata)
{
    auto *watch = new AvahiWatch{.fd = fd, .callback = callback, .userdata = userdata};
    watch->read = new QSocketNotifier(fd, QSocketNotifier::Read);
    watch->write = new QSocketNotifier(fd, QSocketNotifier::Write);
    QObject::connect(watch->read, &QSocketNotifier::activated,
                     [watch] { dispatchWatch(watch, AVAHI_WATCH_IN); });
    QObject::connect(watch->write, &QSocketNotifier::activated,
                     [watch] { dispatchWatch(watch, AVAHI_WATCH_OUT); });
    setWatchEvents(watch, events);
    return watch;
}

void watchUpdate(AvahiWatch *watch, AvahiWatchEvent events)
{
    setWatchEvents(watch, events);
}

AvahiWatchEvent watchGetEvents(AvahiWatch *watch)
{
    return watch->happened;
}

// Freed from inside its own notifier's signal at times: the notifiers go later.
void retire(QObject *object)
{
    object->disconnect();
    object->deleteLater();
}

void watchFree(AvahiWatch *watch)
{
    watch->read->setEnabled(false);
    watch->write->setEnabled(false);
    retire(watch->read);
    retire(watch->write);
    delete watch;
}

// Avahi gives absolute times on the gettimeofday clock.
void armTimeout(AvahiTimeout *timeout, const struct timeval *when)
{
    if (!when) {
        timeout->timer->stop();
        return;
    }
    struct timeval now
    {
    };
    gettimeofday(&now, nullptr);
    const qint64 micros = qint64(when->tv_sec - now.tv_sec) * 1000000 + (when->tv_usec - now.tv_usec);
    timeout->timer->start(int(std::clamp<qint64>((micros + 999) / 1000, 0, std::numeric_limits<int>::max())));
}

AvahiTimeout *timeoutNew(const AvahiPoll *, const struct timeval *when, AvahiTimeoutCallback callback,
                         void *userdata)
{
    auto *timeout = new AvahiTimeout{.callback = callback, .userdata = userdata, .timer = new QTimer};
    timeout->timer->setSingleShot(true);
    QObject::connect(timeout->timer, &QTimer::timeout, [timeout] {
        const AvahiTimeoutCallback fire = timeout->callback;
        void *data = timeout->userdata;
        fire(timeout, data);
    });
    armTimeout(timeout, when);
    return timeout;
}

void timeoutUpdate(AvahiTimeout *timeout, const struct timeval *when)
{
    armTimeout(timeout, when);
}

void timeoutFree(AvahiTimeout *timeout)
{
    timeout->timer->stop();
    retire(timeout->timer);
    delete timeout;
}

} // namespace

QtAvahiPoll::QtAvahiPoll()
{
    m_api.userdata = this;
    m_api.watch_new = &watchNew;
    m_api.watch_update = &watchUpdate;
    m_api.watch_get_events = &watchGetEvents;
    m_api.watch_free = &watchFree;
    m_api.timeout_new = &timeoutNew;
    m_api.timeout_update = &timeoutUpdate;
    m_api.timeout_free = &timeoutFree;
}

} // namespace Glintpane
