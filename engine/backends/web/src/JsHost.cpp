#include "web/JsHost.h"

#include "engine/Log.h"
#include "engine/Trace.h"
#include "web/PersistentFolder.h"

#include <emscripten.h>

namespace eng::web {
namespace {

JsHost* current = nullptr;

// clang-format off
EM_JS(int, gf_js_host_present, (), {
    const host = Module.host;
    return host !== null && (typeof host === "object" || typeof host === "function") ? 1 : 0;
});

EM_JS(int, gf_js_host_has, (const char* name), {
    const host = Module.host;
    return host != null && typeof host[UTF8ToString(name)] === "function" ? 1 : 0;
});

// Calls Module.host[name] with the arguments of signature sig read from the
// host::Value array at args (8 bytes each, every member at offset 0). For a
// float method (answer not 0) the answer is stored there. Returns 0, or 1
// when the function threw or answered no finite number, with the reason in
// the buffer why (whySize bytes).
EM_JS(int, gf_js_host_call, (const char* name, const char* sig, const void* args, int count,
                              float* answer, char* why, int whySize), {
    const method = UTF8ToString(name);
    const signature = UTF8ToString(sig);
    const values = [];
    let i = signature.indexOf("(") + 1;
    while (i > 0 && i < signature.length && signature[i] !== ")") {
        // Each parameter pushes exactly one value, so the length of values is also the index of
        // the next argument.
        const at = args + values.length * 8;
        let kind = signature[i];
        let end = i + 1;
        // An array type is skipped whole, "[[I" as three characters and "[Lname;" up to its
        // semicolon, and reaches the function as null.
        if (kind === "[") {
            while (signature[end] === "[") end++;
            if (signature[end] === "L") end = signature.indexOf(";", end) + 1; else end++;
        } else if (kind === "L") {
            end = signature.indexOf(";", i) + 1;
        }
        // A class name without its semicolon makes indexOf give -1 and end 0; stopping here
        // prevents an endless loop.
        if (end <= i) break;
        i = end;
        // A signature with more parameters than arguments gets undefined for the rest, so nothing
        // is read past the array.
        if (values.length >= count) { values.push(undefined); continue; }
        switch (kind) {
        // The high half is signed and the low half unsigned: -1 is stored as -1 and 4294967295,
        // giving -4294967296 + 4294967295 = -1.
        case "J": values.push(BigInt(HEAP32[(at >> 2) + 1]) * BigInt(4294967296) + BigInt(HEAPU32[at >> 2])); break;
        case "Z": values.push(HEAPU8[at] !== 0); break;
        case "F": values.push(HEAPF32[at >> 2]); break;
        case "D": values.push(HEAPF64[at >> 3]); break;
        case "I": case "S": case "B": case "C": values.push(HEAP32[at >> 2]); break;
        default: values.push(null); break;
        }
    }
    let reason = "";
    try {
        const host = Module.host;
        const result = host[method].apply(host, values);
        if (answer) {
            // A string such as "0.5" is accepted as 0.5, whereas undefined becomes NaN and counts
            // as a failure.
            const number = typeof result === "number" ? result : Number(result);
            if (Number.isFinite(number)) {
                HEAPF32[answer >> 2] = number;
                return 0;
            }
            reason = "answered " + String(result) + ", which is no number";
        } else {
            return 0;
        }
    } catch (e) {
        reason = "threw " + (e && e.message ? e.message : String(e));
    }
    stringToUTF8(reason, why, whySize);
    return 1;
});
// clang-format on

} // namespace

// Calls are counted, not kept: the page's console shows them.
JsHost::JsHost(host::HostClass cls) : table_(cls, 0) {
    current = this;
}

JsHost::~JsHost() {
    // A host made later may have taken over; destroying the older one must not disconnect it.
    if (current == this) {
        current = nullptr;
    }
}

void JsHost::queueNative(std::string name) {
    queued_.push_back(std::move(name));
}

int JsHost::deliverQueued() {
    struct Delivering {
        bool& on;
        explicit Delivering(bool& flag) : on(flag) { on = true; }
        ~Delivering() { on = false; }
        Delivering(const Delivering&) = delete;
        Delivering& operator=(const Delivering&) = delete;
    } delivering(delivering_);
    int made = 0;
    // A callback may queue another: that one waits for the next frame.
    for (std::size_t n = queued_.size(); n > 0; --n) {
        const std::string name = std::move(queued_.front());
        queued_.pop_front();
        if (host::callNative(name)) {
            ++made;
        } else {
            log::warn("web host: the page called back %s, which the game does not have", name.c_str());
        }
    }
    return made;
}

std::uint64_t JsHost::callCount(const std::string& name, const std::string& signature) const {
    return signature.empty() ? 0 : table_.count(name, signature);
}

// The class reference is the table itself: there is one class, the object.
host::ClassRef JsHost::FindClass(const char* classPath) {
    if (!table_.isClass(classPath) || !gf_js_host_present()) {
        return nullptr;
    }
    return &table_;
}

host::MethodId JsHost::GetStaticMethodID(host::ClassRef cls, const char* name, const char* signature) {
    if (cls != &table_ || !name || !gf_js_host_has(name)) {
        return nullptr;
    }
    return table_.find(name, signature);
}

bool JsHost::call(host::MethodId id, std::span<const host::Value> args, float* answer) {
    const host::MethodRow* m = table_.record(id, args);
    if (!m) {
        log::warn("web host: %s call with a method id it never issued ignored", answer ? "float" : "void");
        return false;
    }
    char why[256] = {};
    if (gf_js_host_call(m->name, m->signature, args.data(), static_cast<int>(args.size()), answer, why,
                        static_cast<int>(sizeof why)) == 0) {
        trace::emit("host", std::string(m->name) + " " + m->signature);
        return true;
    }
    pending_ = true;
    log::warn("web host: %s %s %s", m->name, m->signature, why);
    return false;
}

void JsHost::CallStaticVoidMethod(host::ClassRef, host::MethodId method, std::span<const host::Value> args) {
    call(method, args, nullptr);
}

float JsHost::CallStaticFloatMethod(host::ClassRef, host::MethodId method,
                                    std::span<const host::Value> args) {
    float answer = 1.0f;
    if (!call(method, args, &answer)) {
        return 1.0f;
    }
    return answer;
}

// The class reference points to a static variable, so there is nothing to release.
void JsHost::DeleteLocalRef(host::ClassRef) {}

} // namespace eng::web

// The page's callback into the game (Module.callNative): made at once when
// no frame runs, so that what it stores is in the page's storage when the
// page's call returns (a reload a moment later keeps it); held for the next
// frame when it comes inside one (from a host call the game made) or inside
// another callback.
extern "C" EMSCRIPTEN_KEEPALIVE void gf_web_queue_native(const char* name) {
    if (!eng::web::current || !name) {
        return;
    }
    if (eng::web::current->inFrame() || eng::web::current->delivering()) {
        eng::web::current->queueNative(name);
        return;
    }
    eng::web::current->queueNative(name);
    eng::web::current->deliverQueued();
    eng::web::PersistentFolder::settle();
}
