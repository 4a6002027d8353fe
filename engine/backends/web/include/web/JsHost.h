// The host of a web page: the game's host calls reach a JavaScript object,
// the page's host object (Module.host), with one method per host method.
//
// The host is made from the program's host table (host::HostClass): the
// table's class is the host object itself, so a lookup finds a method of
// the table when the object has a function of that name; a page that
// installs no object has no class, and every lookup fails as a missing
// method (the engine then writes its "host-missing" trace line and its
// warning, as with every other host). Arguments reach the function as JavaScript values by
// their signature: a 64-bit integer (J) as a BigInt, booleans as booleans,
// other numbers as numbers. A float method's answer is made a number; a
// call that throws, or a float method that answers no finite number, is
// reported as a warning and leaves an exception pending (then the answer is
// 1, the full scale of a host without a banner: the one float method the
// game asks is the scale level). A successful call is traced as "host NAME
// SIGNATURE", after the call.
//
// The page calls the game back through queueNative (JavaScript:
// Module.callNative(name)): from an event handler, a timer, or inside a host
// call. The call is held and made on the main loop at the start of the next
// frame (deliverQueued), never in the middle of one. A WebAssembly page has
// a single thread, so this host takes no locks.
#pragma once

#include "engine/Host.h"
#include "engine/HostMethods.h"

#include <cstdint>
#include <deque>
#include <string>

namespace eng::web {

class JsHost final : public host::HostVM, public host::HostEnv {
  public:
    // The one host of the page: Module.callNative reaches the host made last.
    // cls is the program's table, which outlives the host.
    explicit JsHost(host::HostClass cls);
    ~JsHost() override;
    JsHost(const JsHost&) = delete;
    JsHost& operator=(const JsHost&) = delete;

    // A callback the page asked for, to be made on the main loop.
    void queueNative(std::string name);
    // Makes the callbacks queued so far, oldest first; one the game did not
    // register is warned about. Returns how many were made.
    int deliverQueued();
    bool hasQueued() const { return !queued_.empty(); }
    // Whether a frame runs now (the frame loop says): a callback the page
    // asks for then waits for the next frame; otherwise it is made at once.
    bool inFrame() const { return inFrame_; }
    void setInFrame(bool on) { inFrame_ = on; }
    // Whether deliverQueued() is making callbacks now.
    bool delivering() const { return delivering_; }

    // Calls of the method NAME SIGNATURE so far.
    std::uint64_t callCount(const std::string& name, const std::string& signature) const;

    // HostVM
    host::HostEnv* AttachCurrentThread() override { return this; }

    // HostEnv
    host::ClassRef FindClass(const char* classPath) override;
    host::MethodId GetStaticMethodID(host::ClassRef cls, const char* name, const char* signature) override;
    void CallStaticVoidMethod(host::ClassRef cls, host::MethodId method,
                              std::span<const host::Value> args) override;
    float CallStaticFloatMethod(host::ClassRef cls, host::MethodId method,
                                std::span<const host::Value> args) override;
    void DeleteLocalRef(host::ClassRef ref) override;
    bool ExceptionCheck() override { return pending_; }
    void ExceptionClear() override { pending_ = false; }

  private:
    // Counts and calls the function; false (after a warning) when it threw
    // or, for a float method (answer given), answered no finite number.
    bool call(host::MethodId id, std::span<const host::Value> args, float* answer);

    host::MethodTable table_;
    std::deque<std::string> queued_;
    bool pending_ = false;
    bool inFrame_ = false;
    bool delivering_ = false;
};

} // namespace eng::web
