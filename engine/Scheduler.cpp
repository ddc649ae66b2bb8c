#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Node.h"

namespace eng {

void Scheduler::scheduleUpdate(Node* node) {
    if (node == nullptr || node->updateScheduled) {
        return;
    }
    node->updateScheduled = true;
    entries.push_back(node);
}

void Scheduler::unscheduleUpdate(Node* node) {
    if (node == nullptr || !node->updateScheduled) {
        return;
    }
    node->updateScheduled = false;
    auto it = std::find(entries.begin(), entries.end(), node);
    if (it == entries.end()) {
        return;
    }
    if (updating) {
        *it = nullptr; // the pass in progress indexes this vector; compacted when it ends
    } else {
        entries.erase(it);
    }
}

bool Scheduler::isScheduled(const Node* node) const {
    return node != nullptr && node->updateScheduled;
}

void Scheduler::update(float dt) {
    if (updating) {
        return; // an update(dt) that runs the scheduler again would call every node twice
    }
    updating = true;
    // Nodes scheduled by an update are appended past this count and wait for the next frame.
    const size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
        Node* node = entries[i];
        if (node != nullptr && node->isRunning()) {
            node->update(dt); // may unschedule or destroy any node, itself included
        }
    }
    updating = false;
    entries.erase(std::remove(entries.begin(), entries.end(), nullptr), entries.end());
}

void Scheduler::clear() {
    for (Node* node : entries) {
        if (node != nullptr) {
            node->updateScheduled = false;
        }
    }
    if (updating) {
        std::fill(entries.begin(), entries.end(), nullptr);
    } else {
        entries.clear();
    }
}

size_t Scheduler::size() const {
    return static_cast<size_t>(
        std::count_if(entries.begin(), entries.end(), [](Node* n) { return n != nullptr; }));
}

} // namespace eng
