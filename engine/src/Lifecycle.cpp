#include "engine/Lifecycle.h"

#include "engine/Application.h"
#include "engine/Settings.h"

namespace eng {

bool Lifecycle::enterBackground() {
    if (background_) {
        return false;
    }
    background_ = true;
    if (Application* app = Application::instance()) {
        app->onEnterBackground();
    }
    // After the hook, so that what it saves is made durable too.
    settings().commit();
    return true;
}

bool Lifecycle::enterForeground() {
    if (!background_) {
        return false;
    }
    background_ = false;
    if (Application* app = Application::instance()) {
        app->onEnterForeground();
    }
    return true;
}

} // namespace eng
