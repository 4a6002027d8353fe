/*
 * Queues touches and keys, then hands them to the scene's nodes when Director::stepFrame calls
 * deliver. A new touch is offered to listeners from the last drawn to the first, and those that
 * claim it receive its moves and its end. Keys go to listening nodes in drawing order. Handlers
 * may change listeners, remove nodes or switch delivery off during a walk, so the loops work on
 * copies and check the state again around calls. Claimers are raw pointers, so a node must be
 * passed to forget before it is destroyed.
 */
#include "engine/Input.h"

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Trace.h"

#include <algorithm>

namespace eng {

// Touches keep view coordinates and convert on each call, so the result follows the current view
// size and design resolution.
Vec2 Touch::location() const {
    return director().viewToEngine(viewLocation);
}
Vec2 Touch::startLocation() const {
    return director().viewToEngine(viewStartLocation);
}
Vec2 Touch::previousLocation() const {
    return director().viewToEngine(viewPreviousLocation);
}

void EventDispatcher::setEnabled(bool enabled) {
    trace::emit("input", enabled ? "on" : "off");
    // Claims are cancelled only on the change from on to off. cancelClaims empties the list before
    // calling handlers, so a handler that switches delivery off again finds nothing left to
    // cancel.
    if (enabled_ && !enabled) {
        cancelClaims();
    }
    enabled_ = enabled;
}

void EventDispatcher::queueTouchBegan(Vec2 p) {
    queue_.push_back({Kind::Began, p});
}
void EventDispatcher::queueTouchMoved(Vec2 p) {
    queue_.push_back({Kind::Moved, p});
}
void EventDispatcher::queueTouchEnded(Vec2 p) {
    queue_.push_back({Kind::Ended, p});
}
void EventDispatcher::queueKeyReleased(KeyCode k) {
    queue_.push_back({Kind::Key, {}, k});
}

// Claimers are dropped without a cancelled call, and touch ids go on counting from where they
// were.
void EventDispatcher::reset() {
    queue_.clear();
    claimers_.clear();
    touchDown_ = false;
    enabled_ = true;
}

// This also makes a moved() walk in progress skip the node, since that loop looks each one up in
// claimers_ again.
void EventDispatcher::forget(const Node* node) {
    std::erase(claimers_, node);
}

void EventDispatcher::deliver(Node* root) {
    // Handlers may queue nothing new for this frame: take what is there now.
    std::deque<Queued> now;
    now.swap(queue_);
    for (const Queued& q : now) {
        switch (q.kind) {
        case Kind::Began:
            began(root, q.point);
            break;
        case Kind::Moved:
            moved(q.point);
            break;
        case Kind::Ended:
            ended(q.point);
            break;
        case Kind::Key:
            key(root, q.key);
            break;
        }
    }
}

namespace {

// Nodes with a listener of the wanted kind, in drawing order.
template <class Pred> void collect(Node* n, std::vector<Node*>& out, Pred has) {
    const auto& kids = n->children();
    std::size_t i = 0;
    // Relies on the children being sorted by z order. With children at -1, 0 and 2, the first
    // comes before the node itself and the other two after it.
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) {
        collect(kids[i].get(), out, has);
    }
    if (has(n)) {
        out.push_back(n);
    }
    for (; i < kids.size(); ++i) {
        collect(kids[i].get(), out, has);
    }
}

} // namespace

void EventDispatcher::began(Node* root, Vec2 p) {
    if (touchDown_) {
        // One touch at a time: a new one ends the old at its last point.
        ended(touch_.viewLocation);
    }
    touchDown_ = true;
    touch_ = Touch{++nextId_, p, p, p};
    claimers_.clear();
    // The touch is recorded even with delivery off, so its later moves and end are still tracked,
    // but it has no claimers.
    if (!enabled_ || !root) {
        return;
    }
    std::vector<Node*> listeners;
    collect(root, listeners, [](Node* n) { return n->touchListener() != nullptr; });
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        Node* n = *it;
        if (!n->isRunning() || !n->touchListener() || !n->touchListener()->began) {
            continue;
        }
        // Copy: the handler may replace the listener.
        auto began = n->touchListener()->began;
        // Read before the call, because the handler may replace or remove the listener. A claim
        // without swallow still lets the nodes drawn beneath claim the same touch.
        const bool swallow = n->touchListener()->swallow;
        const bool claimed = began(touch_);
        // This node is not in claimers_ yet, so the cancelClaims run by setEnabled could not reach
        // it.
        if (!enabled_) {
            // The handler switched delivery off: the touch is cancelled for
            // it as for every earlier claimer, and offered to nobody else.
            if (claimed && n->isRunning() && n->touchListener() && n->touchListener()->cancelled) {
                auto cancelled = n->touchListener()->cancelled;
                cancelled(touch_);
            }
            break;
        }
        if (claimed) {
            claimers_.push_back(n);
            if (swallow) {
                break;
            }
        }
    }
}

void EventDispatcher::moved(Vec2 p) {
    if (!touchDown_) {
        return;
    }
    // The position is updated even while delivery is off, so began() can close this touch at its
    // true last point.
    touch_.viewPreviousLocation = touch_.viewLocation;
    touch_.viewLocation = p;
    if (!enabled_) {
        return;
    }
    const std::vector<Node*> claimers = claimers_;
    for (Node* n : claimers) {
        // An earlier handler in this walk may have led to forget or cancelClaims; the copied list
        // would still hold the node.
        if (std::find(claimers_.begin(), claimers_.end(), n) == claimers_.end() || !n->isRunning()) {
            continue;
        }
        if (auto* l = n->touchListener(); l && l->moved) {
            auto fn = l->moved;
            fn(touch_);
        }
        if (!enabled_) {
            return;
        }
    }
}

void EventDispatcher::ended(Vec2 p) {
    if (!touchDown_) {
        return;
    }
    touch_.viewPreviousLocation = touch_.viewLocation;
    touch_.viewLocation = p;
    touchDown_ = false;
    const std::vector<Node*> claimers = std::move(claimers_);
    // A moved-from vector has no guaranteed content, so it is cleared explicitly.
    claimers_.clear();
    if (!enabled_) {
        return;
    }
    for (Node* n : claimers) {
        if (!n->isRunning()) {
            continue;
        }
        if (auto* l = n->touchListener(); l && l->ended) {
            auto fn = l->ended;
            fn(touch_);
        }
        if (!enabled_) {
            return;
        }
    }
}

void EventDispatcher::cancelClaims() {
    const std::vector<Node*> claimers = std::move(claimers_);
    claimers_.clear();
    for (Node* n : claimers) {
        if (auto* l = n->touchListener(); l && l->cancelled && n->isRunning()) {
            auto fn = l->cancelled;
            fn(touch_);
        }
    }
}

// No node can swallow a key: each running listener gets it, unless a handler switches delivery
// off, which skips the rest.
void EventDispatcher::key(Node* root, KeyCode k) {
    if (!enabled_ || !root) {
        return;
    }
    std::vector<Node*> listeners;
    collect(root, listeners, [](Node* n) { return n->keyListener() != nullptr; });
    for (Node* n : listeners) {
        if (!n->isRunning() || !enabled_) {
            continue;
        }
        if (auto* l = n->keyListener(); l && l->released) {
            auto fn = l->released;
            fn(k);
        }
    }
}

} // namespace eng
