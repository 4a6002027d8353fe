#include "engine/Application.h"

#include "EngineState.h"

namespace eng {

namespace app {

std::string languagePart(std::string code) {
    if (code.size() > 2) {
        code.resize(2);
    }
    return code;
}

} // namespace app

Application::Application() {
    state().application.store(this, std::memory_order_release);
}

// Only the application that made itself known last is forgotten: one made
// and dropped beside it leaves it in place.
Application::~Application() {
    Application* self = this;
    state().application.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

Application* Application::instance() {
    return state().application.load(std::memory_order_acquire);
}

void Application::setContextAttributes(const ContextAttributes& attrs) {
    state().contextAttributes = attrs;
}
ContextAttributes Application::contextAttributes() {
    return state().contextAttributes;
}

std::string Application::languageCode() {
    return state().language;
}

void Application::setLanguageCode(std::string code) {
    state().language = app::languagePart(std::move(code));
}

} // namespace eng
