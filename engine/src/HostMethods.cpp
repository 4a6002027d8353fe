#include "engine/HostMethods.h"

#include <cstring>

namespace eng::host {

MethodTable::MethodTable(HostClass cls, std::size_t recentCalls)
    : class_(cls), counts_(cls.methods.size(), 0), recent_(recentCalls) {}

bool MethodTable::isClass(const char* classPath) const {
    return classPath && class_.path && std::strcmp(classPath, class_.path) == 0;
}

MethodId MethodTable::find(const char* name, const char* signature) const {
    if (!name || !signature) {
        return nullptr;
    }
    for (const MethodRow& m : class_.methods) {
        if (std::strcmp(m.name, name) == 0 && std::strcmp(m.signature, signature) == 0) {
            return const_cast<MethodRow*>(&m);
        }
    }
    return nullptr;
}

const MethodRow* MethodTable::row(MethodId id) const {
    for (const MethodRow& m : class_.methods) {
        if (&m == id) {
            return &m;
        }
    }
    return nullptr;
}

const MethodRow* MethodTable::record(MethodId id, std::span<const Value> args) {
    const MethodRow* m = row(id);
    if (!m) {
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    ++counts_[index(*m)];
    ++total_;
    if (recent_.capacity() > 0) {
        recent_.push({m, {args.begin(), args.end()}});
    }
    return m;
}

std::vector<MethodTable::Call> MethodTable::recent() const {
    std::lock_guard lock(mutex_);
    return {recent_.entries().begin(), recent_.entries().end()};
}

std::uint64_t MethodTable::count(std::string_view name, std::string_view signature) const {
    std::lock_guard lock(mutex_);
    std::uint64_t n = 0;
    for (const MethodRow& m : class_.methods) {
        if (name == m.name && (signature.empty() || signature == m.signature)) {
            n += counts_[index(m)];
        }
    }
    return n;
}

std::uint64_t MethodTable::total() const {
    std::lock_guard lock(mutex_);
    return total_;
}

} // namespace eng::host
