// The host class a program talks to, as the program describes it: its class
// path and one row per static method (name and JNI signature). The engine
// knows no host method of its own; the game writes its table once (the game's
// core) and the program hands it to whichever host it runs on.
//
// MethodTable is what every host built on such a table shares: it issues the
// method ids (one per row) and counts the calls of each method, keeping a
// bounded window of the most recent ones so that hours of play keep memory
// flat (the game asks for the scale level every frame).
#pragma once

#include "engine/Host.h"
#include "engine/RecentWindow.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

namespace eng::host {

// One static method of the host class.
struct MethodRow {
    const char* name;
    const char* signature; // JNI form: "()V", "(J)V", "()F"
};

// The host class: its slash-separated path and its methods.
struct HostClass {
    const char* path = "";
    std::span<const MethodRow> methods{};
};

// Thread-safe. The class's rows outlive the table.
class MethodTable {
  public:
    struct Call {
        const MethodRow* method;
        std::vector<Value> args;
    };

    MethodTable(HostClass cls, std::size_t recentCalls);
    MethodTable(const MethodTable&) = delete;
    MethodTable& operator=(const MethodTable&) = delete;

    const char* classPath() const { return class_.path; }
    std::span<const MethodRow> methods() const { return class_.methods; }
    // Whether classPath names the table's class.
    bool isClass(const char* classPath) const;

    // The id of the row NAME SIGNATURE (its address); null when there is none.
    MethodId find(const char* name, const char* signature) const;
    // The row of an id this table issued; null for any other id.
    const MethodRow* row(MethodId id) const;
    // The row's place in the table.
    std::size_t index(const MethodRow& row) const {
        return static_cast<std::size_t>(&row - class_.methods.data());
    }

    // Counts one call of the method with its arguments and returns its row;
    // null, and nothing counted, for an id not issued here.
    const MethodRow* record(MethodId id, std::span<const Value> args);

    // The most recent calls, oldest first.
    std::vector<Call> recent() const;
    // Calls of NAME SIGNATURE (an empty signature: of any signature).
    std::uint64_t count(std::string_view name, std::string_view signature = {}) const;
    // Every call recorded.
    std::uint64_t total() const;

  private:
    const HostClass class_;
    mutable std::mutex mutex_;
    std::vector<std::uint64_t> counts_;
    std::uint64_t total_ = 0;
    // A window of no size keeps no calls, only the counts.
    RecentWindow<Call> recent_;
};

} // namespace eng::host
