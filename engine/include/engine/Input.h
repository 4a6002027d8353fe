// Touches, keys and the game-wide event-delivery switch.
//
// Touch listeners belong to nodes of the running scene and are asked in
// reverse drawing order. A listener claims a touch by returning true from
// began; only claimers get its moves and its end. A swallowing claimer stops
// the offer. While delivery is switched off every event is dropped, and a
// touch in progress is cancelled for its claimers.
#pragma once

#include "engine/Geometry.h"

#include <deque>
#include <functional>
#include <vector>

namespace eng {

class Node;

enum class KeyCode : int {
    None = 0,
    Back = 6, // the Android back key; the desktop maps Escape and Backspace to it
    Menu = 15,
    Enter = 35,
    Space = 59,
};

struct Touch {
    int id = 0;
    // View coordinates: origin top left, y down, in frame pixels.
    Vec2 viewLocation;
    Vec2 viewStartLocation;
    Vec2 viewPreviousLocation;

    // Engine coordinates (origin bottom left, y up, design units).
    Vec2 location() const;
    Vec2 startLocation() const;
    Vec2 previousLocation() const;
};

struct TouchListener {
    std::function<bool(const Touch&)> began;
    std::function<void(const Touch&)> moved;
    std::function<void(const Touch&)> ended;
    std::function<void(const Touch&)> cancelled;
    bool swallow = false;
};

struct KeyListener {
    std::function<void(KeyCode)> released;
};

// Owned by the director. Input fed by a backend is queued and delivered at
// the start of the next frame.
class EventDispatcher {
  public:
    // The game-wide switch; every call is traced ("input on|off").
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // Queue raw input, view coordinates.
    void queueTouchBegan(Vec2 viewPoint);
    void queueTouchMoved(Vec2 viewPoint);
    void queueTouchEnded(Vec2 viewPoint);
    void queueKeyReleased(KeyCode key);

    // Delivers the queue to the listeners of root (the running scene).
    void deliver(Node* root);
    // Forget queued input and claimers (scene teardown, tests).
    void reset();

    bool touchActive() const { return touchDown_; }

  private:
    friend class Node;
    // Called by a node that goes away (or drops its listener) while it may
    // hold a claim.
    void forget(const Node* node);

    enum class Kind { Began, Moved, Ended, Key };
    struct Queued {
        Kind kind;
        Vec2 point;
        KeyCode key = KeyCode::None;
    };
    void began(Node* root, Vec2 p);
    void moved(Vec2 p);
    void ended(Vec2 p);
    void key(Node* root, KeyCode k);
    void cancelClaims();

    bool enabled_ = true;
    std::deque<Queued> queue_;
    Touch touch_;
    bool touchDown_ = false;
    int nextId_ = 0;
    std::vector<Node*> claimers_;
};

} // namespace eng
