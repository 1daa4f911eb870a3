#pragma once

#include "core/state/async_value.h"
#include "core/state/future_slot.h"
#include "core/state/listenable_slot.h"
#include "core/state/notifier.h"
#include "core/state/notifier_slot.h"
#include "core/state/slot_base.h"
#include "core/state/slot_entry.h"
#include "core/state/value_slot.h"
#include "core/state/view_slot.h"

#include <QCoroTask>
#include <QList>

#include <algorithm>
#include <concepts>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Glintpane {

// The one container of every long-lived object. Slots are made on first use and then
// kept for the container's life; overrides given here replace the builders of value
// slots (and, in tests, of other slots).
//
// Each floor declares its own slots as global constants, in a header next to the owner:
//
//   extern const ValueSlot<EndpointCache> endpointCacheProvider;           // .h
//   const ValueSlot<EndpointCache> endpointCacheProvider{                  // .cpp
//       "endpointCacheProvider", [](Container &) { return EndpointCache(); }};
//   const ViewSlot<HttpClients> httpClientsProvider{"httpClientsProvider",
//       [](ViewScope &scope) { return makeClients(scope.watch(securityContextProvider)); }};
//   const NotifierSlot<ServerNotifier> serverProvider{"serverProvider"};  // made by new
//   const ActionSlot<GalleryNotifier> galleryProvider{"galleryProvider"};
//   const FutureSlot<QString> appVersionProvider{"appVersionProvider", builderTask};
//   const ListenableSlot<ProgressNotifier> progressProvider{"progressProvider"};
//
//   container.read(settingsProvider)          the state, without subscribing
//   container.notifier(settingsProvider)      the notifier, to call its operations
//   container.entry(settingsProvider)         the slot's `changed` signal (QML NOTIFY)
//   container.listen(slot, context, f)        calls f after each change
//   AddGalleryItemAction add{item};   (an action is never a temporary in a co_await)
//   co_await container.dispatch(galleryProvider, std::move(add));
//   container.dispatchSync(homeTabProvider, SelectHomeTabAction{tab});
//   ClearCacheAction clear;
//   co_await container.dispatchGlobal(std::move(clear));
//
// An action is any type with `reduce(N &notifier)` giving the new state, directly (sync
// form) or as a QCoro::Task (async form); a global action has `reduce(Container &)`.
class Container
{
public:
    explicit Container(const QList<Override> &overrides = {});
    ~Container();
    Container(const Container &) = delete;
    Container &operator=(const Container &) = delete;

    template <typename T> const T &read(const ValueSlot<T> &slot)
    {
        return typed<ValueEntry<T>>(slot).value();
    }

    template <typename T> T read(const ViewSlot<T> &slot) { return typed<ViewEntry<T>>(slot).value(); }

    template <typename N> typename N::State read(const NotifierSlot<N> &slot)
    {
        return notifier(slot).state();
    }

    template <typename T> AsyncValue<T> read(const FutureSlot<T> &slot)
    {
        return typed<FutureEntry<T>>(slot).value();
    }

    template <typename T> T &read(const ListenableSlot<T> &slot)
    {
        return typed<ListenableEntry<T>>(slot).object();
    }

    template <typename N> N &notifier(const NotifierSlot<N> &slot)
    {
        return typed<NotifierEntry<N>>(slot).notifier();
    }

    // The slot's entry, made on first use; its `changed` signal follows the slot.
    SlotEntry &entry(const SlotBase &slot);

    // Calls `onChange` (in `context`'s thread, while `context` lives) after each change.
    template <typename F>
    QMetaObject::Connection listen(const SlotBase &slot, const QObject *context, F &&onChange)
    {
        return QObject::connect(&entry(slot), &SlotEntry::changed, context, std::forward<F>(onChange));
    }

    // Completes after the new state is in place. The slot's asynchronous actions run one
    // after another in dispatch order; an error of `reduce` reaches the caller and
    // leaves the state as it was.
    template <typename N, typename A> QCoro::Task<void> dispatch(const ActionSlot<N> &slot, A action)
    {
        auto &target = typed<NotifierEntry<N>>(slot);
        const ActionQueue::Turn turn = co_await target.actions().nextTurn();
        auto reduced = action.reduce(target.notifier());
        if constexpr (std::is_same_v<decltype(reduced), typename N::State>)
            target.notifier().setState(std::move(reduced));
        else
            target.notifier().setState(co_await std::move(reduced));
    }

    // Replaces the state at once with the action's result.
    template <typename N, typename A> void dispatchSync(const ActionSlot<N> &slot, A action)
    {
        N &target = notifier(slot);
        target.setState(action.reduce(target));
    }

    // An action outside any slot, with access to the whole container.
    template <typename A> QCoro::Task<void> dispatchGlobal(A action) { co_await action.reduce(*this); }

private:
    template <typename E> E &typed(const SlotBase &slot) { return static_cast<E &>(entry(slot)); }

    std::unordered_map<const SlotBase *, Override> m_overrides;
    std::unordered_map<const SlotBase *, std::unique_ptr<SlotEntry>> m_entries;
    std::vector<const SlotBase *> m_creationOrder;
    std::unordered_set<const SlotBase *> m_building;
};

template <typename Slot> auto ViewScope::watch(const Slot &slot)
{
    SlotEntry *watched = &m_container.entry(slot);
    if (std::find(m_watched.begin(), m_watched.end(), watched) == m_watched.end())
        m_watched.push_back(watched);
    return m_container.read(slot);
}

template <typename Slot> decltype(auto) ViewScope::read(const Slot &slot)
{
    return m_container.read(slot);
}

} // namespace Glintpane
