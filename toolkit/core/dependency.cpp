#include "toolkit/core/dependency.h"

#include <algorithm>

namespace toolkit {

namespace {
thread_local DependencyNode* t_current_node = nullptr;

template <typename T>
void erase_one(std::vector<T>& list, T value)
{
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) {
        *it = list.back();
        list.pop_back();
    }
}
} // namespace

DependencySource::~DependencySource()
{
    for (DependencyNode* node : m_dependents)
        erase_one(node->m_sources, static_cast<const DependencySource*>(this));
}

void DependencySource::register_read() const
{
    if (t_current_node)
        t_current_node->add_source(this);
}

void DependencySource::notify_dependents() const
{
    // mark_dirty never unlinks, but it may add dependents elsewhere; index each step afresh.
    for (std::size_t i = 0; i < m_dependents.size(); ++i)
        m_dependents[i]->mark_dirty();
}

DependencyNode::~DependencyNode() { clear_sources(); }

void DependencyNode::clear_sources()
{
    for (const DependencySource* source : m_sources)
        erase_one(source->m_dependents, this);
    m_sources.clear();
}

void DependencyNode::add_source(const DependencySource* source)
{
    // Cheap de-duplication of repeated reads: a render pass reads thousands of properties, so no search.
    // A duplicate link that slips through is harmless: both sides hold it once more and drop it together.
    if ((!m_sources.empty() && m_sources.back() == source) ||
        (!source->m_dependents.empty() && source->m_dependents.back() == this))
        return;
    m_sources.push_back(source);
    source->m_dependents.push_back(this);
}

TrackingScope::TrackingScope(DependencyNode* node) : m_previous(t_current_node) { t_current_node = node; }

TrackingScope::~TrackingScope() { t_current_node = m_previous; }

} // namespace toolkit
