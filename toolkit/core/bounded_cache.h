#pragma once
// A least-recently-used cache bounded by a total cost (for example bytes) and an entry count. Looking an
// entry up marks it used; inserting evicts the least recently used entries until both bounds hold again
// (the entry just inserted always stays, even when it alone exceeds the cost bound). Not thread-safe: each
// cache belongs to one thread.

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace toolkit {

template <typename Key, typename Value, typename Hash = std::hash<Key>>
class BoundedCache {
public:
    BoundedCache(std::size_t max_cost, std::size_t max_entries) : m_max_cost(max_cost), m_max_entries(max_entries) {}
    BoundedCache(const BoundedCache&) = delete;
    BoundedCache& operator=(const BoundedCache&) = delete;

    // The entry for `key`, now the most recently used; null when absent.
    Value* find(const Key& key)
    {
        auto found = m_index.find(key);
        if (found == m_index.end())
            return nullptr;
        m_order.splice(m_order.begin(), m_order, found->second);
        return &found->second->value;
    }

    // Stores `value` under `key` (replacing an entry there) as the most recently used, then evicts.
    Value& insert(const Key& key, Value value, std::size_t cost)
    {
        erase(key);
        m_order.push_front(Entry { key, std::move(value), cost });
        m_index.emplace(key, m_order.begin());
        m_cost += cost;
        while (m_order.size() > 1 && (m_cost > m_max_cost || m_order.size() > m_max_entries)) {
            m_cost -= m_order.back().cost;
            m_index.erase(m_order.back().key);
            m_order.pop_back();
        }
        return m_order.front().value;
    }

    void erase(const Key& key)
    {
        auto found = m_index.find(key);
        if (found == m_index.end())
            return;
        m_cost -= found->second->cost;
        m_order.erase(found->second);
        m_index.erase(found);
    }

    void clear()
    {
        m_index.clear();
        m_order.clear();
        m_cost = 0;
    }

    std::size_t size() const { return m_order.size(); }
    std::size_t cost() const { return m_cost; }

private:
    struct Entry {
        Key key;
        Value value;
        std::size_t cost;
    };
    std::size_t m_max_cost, m_max_entries;
    std::size_t m_cost = 0;
    std::list<Entry> m_order; // most recently used first
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> m_index;
};

} // namespace toolkit
