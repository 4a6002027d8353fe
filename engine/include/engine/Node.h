// The scene-graph node.
//
// Ownership: a parent owns its children (std::unique_ptr). Code outside the
// graph keeps plain, non-owning pointers. A node taken out of the graph while
// a frame runs is destroyed at the end of that frame, so a callback can never
// run on a node that is gone; its actions, scheduled callbacks and listeners
// end with it.
#pragma once

#include "engine/Action.h"
#include "engine/Geometry.h"
#include "engine/Input.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

inline constexpr int kNoTag = -1;

// Scheduled callbacks receive the frame's elapsed time.
using ScheduleFn = std::function<void(float)>;

class Painter;

// Nodes start on a cache line: the fields the action phase touches every
// frame are one line of the node (see the fields below).
class alignas(64) Node {
  public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static std::unique_ptr<Node> create();

    // Type shown in state dumps: "Node", "Layer", "LayerColor", "Sprite",
    // "Menu", "MenuItem", "ParticleSystem", "Scene".
    virtual const char* typeName() const { return "Node"; }
    // Picture file shown by this node (sprite texture, item normal image,
    // particle file); empty when it has none.
    virtual std::string pictureName() const { return {}; }
    // Adds what this node shows itself (not its children) to the frame the
    // painter builds; world is the node-to-world transform. A plain node
    // shows nothing.
    virtual void draw(Painter& /*painter*/, const Transform& /*world*/) const {}

    // --- hierarchy -------------------------------------------------------
    // Adds child at z-order z and returns it. Siblings are kept in drawing
    // order: by z, then by order of arrival.
    template <class T> T* addChild(std::unique_ptr<T> child, int z = 0) {
        T* raw = child.get();
        adopt(std::unique_ptr<Node>(std::move(child)), z);
        return raw;
    }
    template <class T> T* addChild(std::unique_ptr<T> child, int z, int tag) {
        T* raw = addChild(std::move(child), z);
        raw->setTag(tag);
        return raw;
    }
    Node* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    // Constant time. With several children of one tag, the earliest one.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(std::string_view name) const;
    // Detaches this node; it is destroyed at the end of the running frame
    // (at once when no frame is running).
    void removeFromParent();
    void removeChild(Node* child);
    void removeAllChildren();
    // The root of the tree this node is in.
    Node* root();

    // --- properties --------------------------------------------------------
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    float positionX() const { return position_.x; }
    float positionY() const { return position_.y; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }

    Vec2 anchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Vec2 anchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }

    Size contentSize() const { return size_; }
    virtual void setContentSize(Size s) { size_ = s; }

    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // Only meaningful when both factors are equal; returns scale x.
    float scale() const { return scaleX_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
    }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }

    // Degrees, clockwise.
    float rotation() const { return rotation_; }
    void setRotation(float deg) { rotation_ = deg; }

    // 0..255; values outside are clamped.
    int opacity() const { return opacity_; }
    void setOpacity(int o);
    Color3B color() const { return color_; }
    void setColor(Color3B c) { color_ = c; }

    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    // This node and all its ancestors are visible.
    bool isVisibleInTree() const;

    int tag() const { return tag_; }
    void setTag(int tag);
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    int localZOrder() const { return z_; }
    void setLocalZOrder(int z);

    // Layers, scenes and menus place their origin at their position whatever
    // their anchor; the anchor is then only the pivot of scale and rotation.
    bool ignoresAnchorForPosition() const { return ignoreAnchor_; }
    void setIgnoreAnchorForPosition(bool v) { ignoreAnchor_ = v; }

    // --- space -------------------------------------------------------------
    Transform nodeToParentTransform() const;
    Transform parentToNodeTransform() const;
    // "World" is the coordinate system of the tree's root (the scene).
    Transform nodeToWorldTransform() const;
    Transform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // The content rectangle (0, 0, w, h) through the node-to-parent
    // transform, axis-aligned, in the parent's coordinates.
    Rect boundingBox() const;
    // The same box in world coordinates.
    Rect worldBoundingBox() const;

    // --- actions -----------------------------------------------------------
    // Starts action on this node; it begins advancing with the next action
    // phase. Returns the action, owned by the node.
    Action* runAction(ActionPtr action);
    void stopAllActions();
    void stopAction(Action* action);
    // Actions started and neither finished nor stopped.
    std::size_t numberOfRunningActions() const;

    // --- scheduler -----------------------------------------------------------
    // Calls fn every interval seconds (0: every frame), first after interval.
    // A name already scheduled on this node changes nothing.
    void schedule(std::string name, ScheduleFn fn, double interval = 0.0);
    // Calls fn once after delay seconds (0: next frame's callback phase).
    void scheduleOnce(std::string name, ScheduleFn fn, double delay);
    void unschedule(std::string_view name);
    void unscheduleAll();
    bool isScheduled(std::string_view name) const;
    // Names of the callbacks scheduled on this node, in scheduling order.
    std::vector<std::string> scheduledNames() const;

    // --- input ---------------------------------------------------------------
    // One single-touch listener per node, at scene-graph priority.
    void setTouchListener(TouchListener listener);
    void clearTouchListener();
    const TouchListener* touchListener() const { return touch_.get(); }
    // One keyboard listener per node (key released).
    void setKeyListener(KeyListener listener);
    void clearKeyListener();
    const KeyListener* keyListener() const { return key_.get(); }

    // --- lifecycle -----------------------------------------------------------
    // True while the node belongs to the running scene.
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();

  private:
    // The director runs the action phase.
    friend class Director;

    // The actions the node runs, in the order they were started, owned: up
    // to two of them in the node itself, beside the properties they change,
    // more in an array of their own. Those started in the newest frame that
    // started any come last, from `fresh_` on.
    class ActionList {
      public:
        ActionList() = default;
        ActionList(const ActionList&) = delete;
        ActionList& operator=(const ActionList&) = delete;
        ~ActionList() { clear(); }

        std::uint32_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        Action* const* data() const { return size_ <= kInline ? inline_ : heap_.data; }
        Action* operator[](std::uint32_t i) const { return data()[i]; }
        // How many from the front were started before this frame: those
        // started in a frame wait for the next one.
        std::uint32_t ready(std::uint64_t frame) const { return freshFrame_ >= frame ? fresh_ : size_; }

        void push(ActionPtr action, std::uint64_t frame);
        // Destroys the actions marked stopped; the rest keep their order.
        void dropStopped();
        void clear();

      private:
        static constexpr std::uint32_t kInline = 2;
        struct Heap {
            Action** data;
            std::uint32_t capacity;
        };
        union {
            Action* inline_[kInline];
            Heap heap_;
        };
        std::uint32_t size_ = 0;
        std::uint32_t fresh_ = 0;
        std::uint64_t freshFrame_ = 0;
    };

    // step(action) steps one action as Action::step does (the director
    // steps the common kinds inline).
    template <class Step> void stepActions(double dt, std::uint64_t frame, Step&& step) {
        if (allPure_) {
            // The common case (a bubble's rise and pulse): pure actions can
            // neither start nor stop actions while they step, so they step
            // in order without the guards of the general case.
            const std::uint32_t ready = actions_.ready(frame);
            if (ready == 1 && actions_.size() == 1) {
                // One action (a bubble once its rise is over).
                if (step(*actions_[0]) >= 0.0) {
                    actions_.clear();
                }
                return;
            }
            Action* const* actions = actions_.data();
            bool ended = false;
            for (std::uint32_t i = 0; i < ready; ++i) {
                if (step(*actions[i]) >= 0.0) {
                    actions[i]->stopped_ = true;
                    ended = true;
                }
            }
            if (ended) {
                dropStoppedActions();
            }
            return;
        }
        stepEveryAction(dt, frame);
    }
    // The general case: callbacks inside the actions may start and stop actions.
    void stepEveryAction(double dt, std::uint64_t frame);
    // Destroys the actions marked stopped (finished or stopped while stepping).
    void dropStoppedActions();
    bool hasActions() const { return !actions_.empty(); }
    // Asks for the first two actions' memory ahead of their step.
    void prefetchActions() const {
        Action* const* actions = actions_.data();
        for (std::uint32_t i = 0; i < actions_.size() && i < 2; ++i) {
            __builtin_prefetch(actions[i]);
        }
    }

    void adopt(std::unique_ptr<Node> child, int z);
    std::unique_ptr<Node> detach(Node* child);
    void sortChildren();
    void reindexTag(int tag);

    // Fields the action phase touches every frame come first, together, so a
    // node costs one cache line there (rotation and opacity, which few
    // actions change, come next).
    ActionList actions_;
    bool running_ = false;
    bool steppingActions_ = false;
    bool stoppedWhileStepping_ = false;
    bool hasSchedules_ = false;
    // Every action in actions_ is pure (Action::pure_).
    bool allPure_ = true;
    bool visible_ = true;
    Vec2 position_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    int opacity_ = 255;
    // Position in the director's list of nodes with actions, or npos.
    std::size_t actorIndex = static_cast<std::size_t>(-1);

    Vec2 anchor_;
    Size size_;
    Color3B color_;
    bool ignoreAnchor_ = false;
    int tag_ = kNoTag;
    int z_ = 0;

    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::unordered_map<int, Node*> byTag_;
    std::uint64_t arrival_ = 0;
    std::uint64_t nextArrival_ = 0;
    std::string name_;

    std::unique_ptr<TouchListener> touch_;
    std::unique_ptr<KeyListener> key_;
};

} // namespace eng
