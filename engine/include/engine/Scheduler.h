// Named callbacks per node: once after a delay, every frame, or every d
// seconds. They run in the order in which they were scheduled, only while
// their node belongs to the running scene, and end with the node.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Node;

class Scheduler {
  public:
    using Fn = std::function<void(float)>;

    // A name already scheduled on target changes nothing.
    void schedule(Node* target, std::string name, Fn fn, double interval, bool once);
    void unschedule(const Node* target, std::string_view name);
    void unscheduleAll(const Node* target);
    bool isScheduled(const Node* target, std::string_view name) const;
    std::vector<std::string> names(const Node* target) const;

    // The callback phase of frame `frame`. Callbacks scheduled during a
    // frame (by input, an action or another callback) first count time from
    // the next frame, as actions started then do.
    void tick(double dt, std::uint64_t frame);
    void clear();
    std::size_t size() const;

  private:
    struct Entry {
        Node* target;
        std::string name;
        Fn fn;
        double interval;
        double elapsed;
        bool once;
        bool dead;
        std::uint64_t addedFrame;
    };
    std::vector<Entry> entries_;
    bool ticking_ = false;
};

} // namespace eng
