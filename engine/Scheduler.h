#pragma once
// Per-frame updates: nodes are updated in the order they called scheduleUpdate, each frame, while
// they are running; a node that leaves the scene stops, one that is destroyed is dropped.

#include <cstdint>
#include <vector>

namespace eng {

class Node;

class Scheduler {
public:
    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);
    bool isScheduled(const Node* node) const;
    // Calls update(dt) on every running scheduled node; nodes scheduled or removed during the pass
    // take effect from the next frame (a removed node is not called again this frame).
    void update(float dt);

private:
    std::vector<Node*> entries; // not retained; nodes unschedule themselves when destroyed
    bool updating = false;
};

} // namespace eng
