#pragma once

#include <QHash>
#include <QList>

#include <initializer_list>
#include <utility>

namespace Glintpane {

// A map that iterates in insertion order: a new key goes to the end, a replaced value
// keeps its key's place. Equality ignores the order. Both parts are implicitly shared,
// so copies are cheap until one of them changes.
template <typename K, typename V> class OrderedMap
{
public:
    class const_iterator
    {
    public:
        const_iterator(typename QList<K>::const_iterator at, const QHash<K, V> *values)
            : m_at(at), m_values(values)
        {
        }
        const K &key() const { return *m_at; }
        const V &value() const { return *m_values->constFind(*m_at); }
        const V &operator*() const { return value(); }
        const V *operator->() const { return &value(); }
        const_iterator &operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator==(const const_iterator &other) const { return m_at == other.m_at; }

    private:
        typename QList<K>::const_iterator m_at;
        const QHash<K, V> *m_values;
    };

    OrderedMap() = default;
    OrderedMap(std::initializer_list<std::pair<K, V>> entries)
    {
        for (const auto &[key, value] : entries)
            insert(key, value);
    }

    qsizetype size() const { return m_keys.size(); }
    bool isEmpty() const { return m_keys.isEmpty(); }
    bool contains(const K &key) const { return m_values.contains(key); }
    V value(const K &key, const V &fallback = V()) const { return m_values.value(key, fallback); }
    const QList<K> &keys() const { return m_keys; }
    QList<V> values() const
    {
        QList<V> list;
        list.reserve(m_keys.size());
        for (const K &key : m_keys)
            list.append(m_values.value(key));
        return list;
    }

    void insert(const K &key, const V &value)
    {
        if (!m_values.contains(key))
            m_keys.append(key);
        m_values.insert(key, value);
    }
    bool remove(const K &key)
    {
        if (!m_values.remove(key))
            return false;
        m_keys.removeOne(key);
        return true;
    }

    const_iterator begin() const { return const_iterator(m_keys.cbegin(), &m_values); }
    const_iterator end() const { return const_iterator(m_keys.cend(), &m_values); }

    friend bool operator==(const OrderedMap &a, const OrderedMap &b) { return a.m_values == b.m_values; }

private:
    QList<K> m_keys;
    QHash<K, V> m_values;
};

} // namespace Glintpane
