#include "ActivityReports.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace glimmerfall {
namespace {

struct AssetCopy {
    std::mutex mutex;
    std::condition_variable done;
    // Copies begun and not yet ended: an activity made again at once may
    // start one while the last one's still runs.
    int pending = 0;
};

AssetCopy& assetCopy() {
    static AssetCopy copy;
    return copy;
}

} // namespace

eng::sdl::SafeArea& phoneSafeArea() {
    static eng::sdl::SafeArea area;
    return area;
}

void reportSafeInsets(int left, int top, int right, int bottom) {
    // A negative inset means nothing; the platform clamps them to the window.
    phoneSafeArea().set(
        eng::sdl::Insets{std::max(0, left), std::max(0, top), std::max(0, right), std::max(0, bottom)});
}

void reportAssetsPending() {
    const std::lock_guard lock(assetCopy().mutex);
    ++assetCopy().pending;
}

void reportAssetsReady() {
    {
        const std::lock_guard lock(assetCopy().mutex);
        assetCopy().pending = std::max(0, assetCopy().pending - 1);
    }
    assetCopy().done.notify_all();
}

void waitForAssets() {
    std::unique_lock lock(assetCopy().mutex);
    assetCopy().done.wait(lock, [] { return assetCopy().pending == 0; });
}

} // namespace glimmerfall
