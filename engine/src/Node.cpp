/*
 * Implements the tree a scene is built from: a parent owns its children, keeps them sorted by z
 * and then arrival, and holds a tag index with bare pointers into that same list. Adding and
 * removing go through adopt and detach, which keep the list, the index and parent_ in step, while
 * onEnter and onExit carry the running state down the tree. A node also steps its own actions,
 * composes transforms by walking up through parent_, and hands its schedules to the scheduler
 * reached through director().
 */
#include "engine/Node.h"

#include "engine/Action.h"
#include "engine/Director.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

Node::Node() = default;

Node::~Node() {
    // Children go first so that nothing below refers to a half-destroyed parent.
    children_.clear();
    byTag_.clear();
    if (hasSchedules_) {
        director().scheduler().unscheduleAll(this);
    }
    director().removeActor(this);
    director().events().forget(this);
}

std::unique_ptr<Node> Node::create() {
    return std::make_unique<Node>();
}

// --- hierarchy ----------------------------------------------------------------

void Node::adopt(std::unique_ptr<Node> child, int z) {
    if (!child) {
        return;
    }
    Node* raw = child.get();
    raw->parent_ = this;
    raw->z_ = z;
    // Arrival numbers rise with every adoption, so a child that is detached and adopted again
    // counts as the newest of its siblings.
    raw->arrival_ = nextArrival_++;
    // Drawing order is (z, arrival); a newcomer goes after every sibling of
    // the same or lower z, so appending is the common case.
    auto pos = std::upper_bound(children_.begin(), children_.end(), z,
                                [](int zz, const std::unique_ptr<Node>& n) { return zz < n->z_; });
    children_.insert(pos, std::move(child));
    if (raw->tag_ != kNoTag) {
        // On a shared tag the earlier arrival keeps the entry: if arrivals 3 and 7 both carry tag
        // 5, a lookup of 5 leads to arrival 3.
        auto it = byTag_.find(raw->tag_);
        if (it == byTag_.end() || it->second->arrival_ > raw->arrival_) {
            byTag_[raw->tag_] = raw;
        }
    }
    // Comes last, because onEnter may run subclass code that looks up siblings or adds nodes, and
    // it needs the list and the index complete.
    if (running_) {
        raw->onEnter();
    }
}

// Takes a direct child out and returns its ownership, or null when the pointer is not a child of
// this node. The running flag is left alone, so a caller that wants the subtree stopped must call
// onExit itself, as removeChild does.
std::unique_ptr<Node> Node::detach(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const std::unique_ptr<Node>& n) { return n.get() == child; });
    if (it == children_.end()) {
        return nullptr;
    }
    std::unique_ptr<Node> owned = std::move(*it);
    // The slot emptied by the move has to go before reindexTag walks the list, since that loop
    // dereferences every entry it passes.
    children_.erase(it);
    if (owned->tag_ != kNoTag) {
        auto t = byTag_.find(owned->tag_);
        if (t != byTag_.end() && t->second == child) {
            byTag_.erase(t);
            reindexTag(owned->tag_);
        }
    }
    owned->parent_ = nullptr;
    return owned;
}

// Finds a new holder for a tag whose index entry has just been erased: the first match in drawing
// order. With no match the tag stays absent, and getChildByTag returns null for it.
void Node::reindexTag(int tag) {
    for (const auto& c : children_) {
        if (c->tag_ == tag) {
            byTag_[tag] = c.get();
            return;
        }
    }
}

// Needed after a z change, as adopt's binary search and Painter::visit both rely on the list being
// sorted.
void Node::sortChildren() {
    std::stable_sort(children_.begin(), children_.end(),
                     [](const std::unique_ptr<Node>& l, const std::unique_ptr<Node>& r) {
                         return l->z_ != r->z_ ? l->z_ < r->z_ : l->arrival_ < r->arrival_;
                     });
}

Node* Node::getChildByTag(int tag) const {
    auto it = byTag_.find(tag);
    return it == byTag_.end() ? nullptr : it->second;
}

Node* Node::getChildByName(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) {
            return c.get();
        }
    }
    return nullptr;
}

// The child is already detached when its onExit runs, so it has no parent there. Ownership then
// goes to the director instead of ending here, since the call may come from one of the child's own
// callbacks, whose code is still on the stack.
void Node::removeChild(Node* child) {
    std::unique_ptr<Node> owned = detach(child);
    if (!owned) {
        return;
    }
    if (owned->running_) {
        owned->onExit();
    }
    director().defer(std::move(owned));
}

void Node::removeFromParent() {
    if (parent_) {
        parent_->removeChild(this);
    }
}

void Node::removeAllChildren() {
    while (!children_.empty()) {
        removeChild(children_.back().get());
    }
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_) {
        n = n->parent_;
    }
    return n;
}

// --- properties -----------------------------------------------------------------

void Node::setOpacity(int o) {
    opacity_ = std::clamp(o, 0, 255);
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) {
            return false;
        }
    }
    return true;
}

void Node::setTag(int tag) {
    if (tag == tag_) {
        return;
    }
    const int old = tag_;
    // tag_ changes before reindexTag runs; otherwise the search for a new holder of the old tag
    // could find this node again.
    tag_ = tag;
    if (!parent_) {
        return;
    }
    auto& map = parent_->byTag_;
    if (old != kNoTag) {
        auto it = map.find(old);
        if (it != map.end() && it->second == this) {
            map.erase(it);
            parent_->reindexTag(old);
        }
    }
    if (tag != kNoTag) {
        auto it = map.find(tag);
        if (it == map.end() || it->second->arrival_ > arrival_) {
            map[tag] = this;
        }
    }
}

void Node::setLocalZOrder(int z) {
    if (z == z_) {
        return;
    }
    z_ = z;
    if (parent_) {
        parent_->sortChildren();
    }
}

// --- space --------------------------------------------------------------------------

Transform Node::nodeToParentTransform() const {
    const Vec2 ap = anchorPointInPoints();
    Vec2 translation = position_;
    // Adding the anchor back puts the lower-left corner of an unscaled, unturned node at
    // position_. Scale and rotation still pivot on the anchor.
    if (ignoreAnchor_) {
        translation += ap;
    }
    Transform t;
    // The exact zeros in b and c matter beyond speed: Painter compares them with 0 to choose its
    // axis-aligned path. A rotation of 360 misses this branch and leaves a tiny sine there.
    if (rotation_ == 0.0f) {
        t.a = scaleX_;
        t.b = 0.0f;
        t.c = 0.0f;
        t.d = scaleY_;
    } else {
        // Clockwise in a y-up space.
        const double rad = static_cast<double>(rotation_) * std::numbers::pi / 180.0;
        const float cs = static_cast<float>(std::cos(rad));
        const float sn = static_cast<float>(std::sin(rad));
        t.a = cs * scaleX_;
        t.b = -sn * scaleX_;
        t.c = sn * scaleY_;
        t.d = cs * scaleY_;
    }
    // Shifts the result so that the anchor point lands on the translation. With position (100,
    // 50), anchor point (20, 10), scale 2 and no rotation, the offset is (100 - 40, 50 - 20) =
    // (60, 30).
    t.tx = translation.x - (t.a * ap.x + t.c * ap.y);
    t.ty = translation.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

Transform Node::parentToNodeTransform() const {
    return nodeToParentTransform().inverse();
}

Transform Node::nodeToWorldTransform() const {
    Transform t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) {
        // Ancestors are multiplied on the left, so a point passes through the node's own transform
        // first and the root's last.
        t = p->nodeToParentTransform() * t;
    }
    return t;
}

Transform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return worldToNodeTransform().apply(world);
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return nodeToWorldTransform().apply(local);
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().apply(Rect{0.0f, 0.0f, size_.width, size_.height});
}

Rect Node::worldBoundingBox() const {
    return nodeToWorldTransform().apply(Rect{0.0f, 0.0f, size_.width, size_.height});
}

// --- actions ----------------------------------------------------------------------

Action* Node::runAction(ActionPtr action) {
    if (!action) {
        return nullptr;
    }
    Action* raw = action.get();
    allPure_ = allPure_ && raw->pure_;
    actions_.push(std::move(action), director().frameCount());
    director().addActor(this);
    // The list owns the action. The returned pointer is a handle that dangles once the action has
    // ended, or been stopped, and is dropped.
    return raw;
}

// During a step the actions cannot be deleted, because one of them may be the caller. They are
// marked here, and stepEveryAction drops them after its loop.
void Node::stopAllActions() {
    if (steppingActions_) {
        for (std::uint32_t i = 0; i < actions_.size(); ++i) {
            actions_[i]->stopped_ = true;
        }
        stoppedWhileStepping_ = true;
        return;
    }
    actions_.clear();
    allPure_ = true;
}

void Node::stopAction(Action* action) {
    // Compares addresses before touching the argument, so a pointer to an action that has already
    // been dropped is not dereferenced.
    for (std::uint32_t i = 0; i < actions_.size(); ++i) {
        if (actions_[i] == action) {
            // While this node's actions step, it goes after the loop.
            action->stopped_ = true;
            if (steppingActions_) {
                stoppedWhileStepping_ = true;
            } else {
                dropStoppedActions();
            }
            return;
        }
    }
}

std::size_t Node::numberOfRunningActions() const {
    Action* const* actions = actions_.data();
    return static_cast<std::size_t>(std::count_if(
        actions, actions + actions_.size(), [](const Action* a) { return !a->stopped_ && !a->isDone(); }));
}

void Node::stepEveryAction(double dt, std::uint64_t frame) {
    steppingActions_ = true;
    stoppedWhileStepping_ = false;
    bool anyEnded = false;
    // Index loop: callbacks inside actions may start new actions on this node
    // (they come last and wait for the next frame) or stop the running ones
    // (marked, and destroyed only after the loop).
    for (std::uint32_t i = 0; i < actions_.ready(frame); ++i) {
        // Read through the list again on each turn: an action started by a callback can move the
        // pointers to a larger array, while the Action objects themselves stay put.
        Action* a = actions_[i];
        if (a->stopped_) {
            continue;
        }
        if (a->step(*this, dt) >= 0.0) {
            a->stopped_ = true;
            anyEnded = true;
        }
    }
    steppingActions_ = false;
    if (anyEnded || stoppedWhileStepping_) {
        dropStoppedActions();
    }
}

void Node::dropStoppedActions() {
    actions_.dropStopped();
    Action* const* actions = actions_.data();
    allPure_ = std::all_of(actions, actions + actions_.size(), [](const Action* a) { return a->pure_; });
}

// fresh_ is the index of the first action added in freshFrame_. With three actions present, the
// first push of a new frame sets it to 3, and later pushes in that frame leave it there.
void Node::ActionList::push(ActionPtr action, std::uint64_t frame) {
    if (freshFrame_ != frame || size_ == 0) {
        freshFrame_ = frame;
        fresh_ = size_;
    }
    if (size_ < kInline) {
        inline_[size_++] = action.release();
        return;
    }
    if (size_ == kInline) {
        // Out of the node into an array of its own.
        auto** data = new Action*[2 * kInline];
        std::copy(inline_, inline_ + kInline, data);
        heap_ = {data, 2 * kInline};
    } else if (size_ == heap_.capacity) {
        auto** data = new Action*[2 * heap_.capacity];
        std::copy(heap_.data, heap_.data + size_, data);
        delete[] heap_.data;
        heap_ = {data, 2 * heap_.capacity};
    }
    heap_.data[size_++] = action.release();
}

// Compacts in place and keeps the order. fresh_ is recounted from the survivors that stood before
// it: with five actions, fresh_ at 3 and entries 1 and 3 stopped, three remain and fresh_ becomes
// 2.
void Node::ActionList::dropStopped() {
    Action** all = const_cast<Action**>(data());
    std::uint32_t kept = 0;
    std::uint32_t keptBeforeFresh = 0;
    for (std::uint32_t i = 0; i < size_; ++i) {
        if (all[i]->stopped_) {
            delete all[i];
            continue;
        }
        keptBeforeFresh += i < fresh_ ? 1 : 0;
        all[kept++] = all[i];
    }
    if (size_ > kInline && kept <= kInline) {
        // Back into the node.
        Action** data = all;
        std::copy(data, data + kept, inline_);
        delete[] data;
    }
    size_ = kept;
    fresh_ = keptBeforeFresh;
}

void Node::ActionList::clear() {
    Action** all = const_cast<Action**>(data());
    for (std::uint32_t i = 0; i < size_; ++i) {
        delete all[i];
    }
    if (size_ > kInline) {
        delete[] all;
    }
    size_ = 0;
    fresh_ = 0;
}

// --- scheduler --------------------------------------------------------------------

void Node::schedule(std::string name, ScheduleFn fn, double interval) {
    // Nothing here clears this flag again, so it means that something was scheduled at some time,
    // not that a schedule is pending. Nodes without it skip the scheduler, also on destruction.
    hasSchedules_ = true;
    director().scheduler().schedule(this, std::move(name), std::move(fn), interval, false);
}

void Node::scheduleOnce(std::string name, ScheduleFn fn, double delay) {
    hasSchedules_ = true;
    director().scheduler().schedule(this, std::move(name), std::move(fn), delay, true);
}

void Node::unschedule(std::string_view name) {
    if (hasSchedules_) {
        director().scheduler().unschedule(this, name);
    }
}

void Node::unscheduleAll() {
    if (hasSchedules_) {
        director().scheduler().unscheduleAll(this);
    }
}

bool Node::isScheduled(std::string_view name) const {
    return hasSchedules_ && director().scheduler().isScheduled(this, name);
}

std::vector<std::string> Node::scheduledNames() const {
    if (!hasSchedules_) {
        return {};
    }
    return director().scheduler().names(this);
}

// --- input --------------------------------------------------------------------------

void Node::setTouchListener(TouchListener listener) {
    touch_ = std::make_unique<TouchListener>(std::move(listener));
}

void Node::clearTouchListener() {
    touch_.reset();
    director().events().forget(this);
}

void Node::setKeyListener(KeyListener listener) {
    key_ = std::make_unique<KeyListener>(std::move(listener));
}

void Node::clearKeyListener() {
    key_.reset();
}

// --- lifecycle ------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are entered, so a node adopted meanwhile is entered by adopt itself,
    // and the check in the loop then passes over it.
    running_ = true;
    // Index loop: onEnter of a child may add siblings.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (!children_[i]->running_) {
            children_[i]->onEnter();
        }
    }
}

void Node::onExit() {
    running_ = false;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i]->running_) {
            children_[i]->onExit();
        }
    }
}

} // namespace eng
