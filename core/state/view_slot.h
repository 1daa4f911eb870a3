#pragma once

#include "core/state/slot_base.h"
#include "core/state/slot_entry.h"
#include "core/state/state_equality.h"
#include "core/state/view_scope.h"

#include <QList>
#include <QMetaObject>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace Glintpane {

// A value computed from other slots; computed again whenever a watched slot changes.
template <typename T> class ViewEntry : public SlotEntry
{
public:
    using Builder = std::function<T(ViewScope &)>;

    // Runs the builder once; its error reaches whoever asked for the slot.
    ViewEntry(Container &container, Builder builder) : m_container(container), m_builder(std::move(builder))
    {
        m_value = compute();
    }

    // A failed recomputation is kept and given to every reader until the next one works.
    const T &value() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
        return *m_value;
    }

private:
    T compute()
    {
        ViewScope scope(m_container);
        try {
            T value = m_builder(scope);
            rewire(scope);
            return value;
        } catch (...) {
            rewire(scope);
            throw;
        }
    }

    // Follows exactly the slots that the last run watched.
    void rewire(const ViewScope &scope)
    {
        for (const QMetaObject::Connection &connection : std::as_const(m_watching))
            QObject::disconnect(connection);
        m_watching.clear();
        for (SlotEntry *watched : scope.watched())
            m_watching.append(QObject::connect(watched, &SlotEntry::changed, this, [this] { rebuild(); }));
    }

    void rebuild()
    {
        const bool hadError = static_cast<bool>(m_error);
        try {
            T value = compute();
            m_error = nullptr;
            const bool same = !hadError && sameState(*m_value, value);
            m_value = std::move(value);
            if (!same)
                Q_EMIT changed();
        } catch (...) {
            m_error = std::current_exception();
            Q_EMIT changed();
        }
    }

    Container &m_container;
    Builder m_builder;
    std::optional<T> m_value;
    std::exception_ptr m_error;
    QList<QMetaObject::Connection> m_watching;
};

template <typename T> class ViewSlot : public SlotBase
{
public:
    using Value = T;
    using Builder = typename ViewEntry<T>::Builder;

    ViewSlot(std::string name, Builder builder) : SlotBase(std::move(name)), m_builder(std::move(builder)) {}

    // A fixed value in place of the computed one (tests of the floors above).
    Override overrideWith(T value) const
    {
        return Override{this, [value](Container &container) {
                            return std::make_unique<ViewEntry<T>>(container,
                                                                  [value](ViewScope &) { return value; });
                        }};
    }

    std::unique_ptr<SlotEntry> createEntry(Container &container) const override
    {
        return std::make_unique<ViewEntry<T>>(container, m_builder);
    }

private:
    Builder m_builder;
};

} // namespace Glintpane
