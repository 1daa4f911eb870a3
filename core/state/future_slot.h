#pragma once

#include "core/state/async_value.h"
#include "core/state/slot_base.h"
#include "core/state/slot_entry.h"

#include <QCoroTask>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>

namespace Glintpane {

// The result of one asynchronous computation, started when the slot is first used.
template <typename T> class FutureEntry : public SlotEntry
{
public:
    using Builder = std::function<QCoro::Task<T>(Container &)>;

    FutureEntry(Container &container, const Builder &builder)
    {
        run(QPointer<FutureEntry>(this), builder(container));
    }

    const AsyncValue<T> &value() const { return m_value; }

private:
    static QCoro::Task<void> run(QPointer<FutureEntry> self, QCoro::Task<T> computation)
    {
        AsyncValue<T> outcome = AsyncValue<T>::loading();
        try {
            outcome = AsyncValue<T>::data(co_await computation);
        } catch (const std::exception &error) {
            outcome = AsyncValue<T>::error(QString::fromStdString(error.what()));
        } catch (...) {
            outcome = AsyncValue<T>::error(QStringLiteral("unknown error"));
        }
        if (!self)
            co_return;
        // Published from the event loop even when the computation finished at once, so
        // that the first reader always sees the slot pending.
        QMetaObject::invokeMethod(
            self.data(),
            [self, outcome] {
                self->m_value = outcome;
                Q_EMIT self->changed();
            },
            Qt::QueuedConnection);
    }

    AsyncValue<T> m_value = AsyncValue<T>::loading();
};

template <typename T> class FutureSlot : public SlotBase
{
public:
    using Builder = typename FutureEntry<T>::Builder;

    FutureSlot(std::string name, Builder builder) : SlotBase(std::move(name)), m_builder(std::move(builder))
    {
    }

    std::unique_ptr<SlotEntry> createEntry(Container &container) const override
    {
        return std::make_unique<FutureEntry<T>>(container, m_builder);
    }

private:
    Builder m_builder;
};

} // namespace Glintpane
