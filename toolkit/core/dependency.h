#pragma once
// Dependency tracking between properties and the things computed from them.
//
// A DependencySource is something that can be read (a property); a DependencyNode is something computed
// from reads (a binding, a change tracker, a render pass). While a node evaluates inside a TrackingScope,
// every source read links itself to the node; when a source changes it marks its dependents dirty. Links
// are dropped from both sides when either end is destroyed. UI thread only; the current node is per thread.

#include <cstddef>
#include <vector>

namespace toolkit {

class DependencyNode;

class DependencySource {
public:
    DependencySource() = default;
    DependencySource(const DependencySource&) = delete;
    DependencySource& operator=(const DependencySource&) = delete;
    ~DependencySource();

    // Links the source to the node that is evaluating on this thread, if any.
    void register_read() const;
    // Marks every dependent dirty.
    void notify_dependents() const;
    std::size_t dependent_count() const { return m_dependents.size(); }

private:
    friend class DependencyNode;
    mutable std::vector<DependencyNode*> m_dependents;
};

class DependencyNode {
public:
    DependencyNode() = default;
    DependencyNode(const DependencyNode&) = delete;
    DependencyNode& operator=(const DependencyNode&) = delete;
    virtual ~DependencyNode();

    // Called when a source this node read has changed (or may have changed).
    virtual void mark_dirty() = 0;
    // Forgets every recorded source, before a new evaluation records them afresh.
    void clear_sources();
    std::size_t source_count() const { return m_sources.size(); }

private:
    friend class DependencySource;
    void add_source(const DependencySource* source);
    std::vector<const DependencySource*> m_sources;
};

// Makes `node` the evaluating node of this thread for the scope's life (nullptr: reads are not tracked).
class TrackingScope {
public:
    explicit TrackingScope(DependencyNode* node);
    TrackingScope(const TrackingScope&) = delete;
    TrackingScope& operator=(const TrackingScope&) = delete;
    ~TrackingScope();

private:
    DependencyNode* m_previous;
};

// Reads inside this scope are not recorded.
class UntrackedScope : public TrackingScope {
public:
    UntrackedScope() : TrackingScope(nullptr) {}
};

} // namespace toolkit
