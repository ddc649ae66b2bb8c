#pragma once
// Per-frame updates: nodes are updated in the order they called scheduleUpdate, each frame, while
// they are running; a node that leaves the scene is skipped until it enters again, one that is
// destroyed is dropped. The Director owns the one scheduler.

#include <cstddef>
#include <vector>

namespace eng {

class Node;

class Scheduler {
  public:
    // Scheduling a node twice keeps its first place.
    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);
    bool isScheduled(const Node* node) const;
    // Calls update(dt) on every running scheduled node; nodes scheduled during the pass start with
    // the next frame, a node unscheduled (or destroyed) during the pass is not called again.
    void update(float dt);
    // Forgets every node (Director::reset).
    void clear();
    // Scheduled nodes, running or not.
    size_t size() const;

  private:
    std::vector<Node*> entries; // not retained; a null entry is a node removed during a pass
    bool updating = false;
};

} // namespace eng
