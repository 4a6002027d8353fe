// The pool actions are made from (see Action::operator new), open to the
// engine's own containers of actions so they sit beside the actions.
#pragma once

#include <cstddef>
#include <new>

namespace eng::detail {

void* poolAllocate(std::size_t size);
void poolRelease(void* p, std::size_t size) noexcept;

template <class T> struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U> PoolAllocator(const PoolAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(poolAllocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { poolRelease(p, n * sizeof(T)); }
    template <class U> bool operator==(const PoolAllocator<U>&) const { return true; }
};

} // namespace eng::detail
