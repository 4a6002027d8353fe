#include "ActionPool.h"

#include "engine/Action.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <vector>

namespace eng {
namespace {

// Size classes of 16 bytes up to 256; larger actions use the global heap.
constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = 16;
constexpr std::size_t kChunk = 64 * 1024;

// Free blocks of each size class are reused lowest address first (a
// min-heap of addresses): a field built after others were destroyed in a
// random order gets its actions in address order again, as a fresh one does,
// and the action phase keeps walking memory forwards.
using FreeHeap = std::vector<char*>;
constexpr auto kLowestFirst = std::greater<>{};

class Pool {
  public:
    void* allocate(std::size_t size) {
        const std::size_t cls = (std::max<std::size_t>(size, 1) + kGranule - 1) / kGranule;
        std::lock_guard lock(mutex_);
        FreeHeap& free = free_[cls];
        if (!free.empty()) {
            std::pop_heap(free.begin(), free.end(), kLowestFirst);
            char* b = free.back();
            free.pop_back();
            return b;
        }
        const std::size_t bytes = cls * kGranule;
        if (left_ < bytes) {
            // Chunks live as long as the process: a pool never shrinks.
            cursor_ = static_cast<char*>(std::malloc(kChunk));
            if (!cursor_) {
                throw std::bad_alloc();
            }
            chunks_.push_back(cursor_);
            left_ = kChunk;
        }
        void* p = cursor_;
        cursor_ += bytes;
        left_ -= bytes;
        return p;
    }

    void release(void* p, std::size_t size) noexcept {
        const std::size_t cls = (std::max<std::size_t>(size, 1) + kGranule - 1) / kGranule;
        std::lock_guard lock(mutex_);
        FreeHeap& free = free_[cls];
        try {
            free.push_back(static_cast<char*>(p));
        } catch (const std::bad_alloc&) {
            // Out of memory for the bookkeeping: the block stays unused in
            // its chunk (chunks are never returned anyway).
            return;
        }
        std::push_heap(free.begin(), free.end(), kLowestFirst);
    }

  private:
    std::mutex mutex_;
    FreeHeap free_[kClasses + 1];
    char* cursor_ = nullptr;
    std::size_t left_ = 0;
    std::vector<char*> chunks_;
};

Pool& pool() {
    // Never destroyed: actions held by static objects may go after it would.
    static Pool* p = new Pool;
    return *p;
}

} // namespace

void* detail::poolAllocate(std::size_t size) {
    if (size > kClasses * kGranule) {
        return ::operator new(size);
    }
    return pool().allocate(size);
}

void detail::poolRelease(void* p, std::size_t size) noexcept {
    if (!p) {
        return;
    }
    if (size > kClasses * kGranule) {
        ::operator delete(p);
        return;
    }
    pool().release(p, size);
}

void* Action::operator new(std::size_t size) {
    return detail::poolAllocate(size);
}

void Action::operator delete(void* p, std::size_t size) noexcept {
    detail::poolRelease(p, size);
}

} // namespace eng
