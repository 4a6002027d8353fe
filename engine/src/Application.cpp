/*
 * Holds one process-wide application pointer, context attributes and language code, which
 * Application's methods set and hand out.
 */
#include "engine/Application.h"

#include "RuntimeState.h"

namespace eng {
namespace {

Application* g_app = nullptr;
ContextAttributes g_attrs;
// Built on first call, so it is usable during static initialisation.
std::string& language() {
    static std::string code = "en";
    return code;
}

} // namespace

namespace app {

// g_app stays: only the constructor and destructor change it.
void resetProcessState() {
    g_attrs = {};
    language() = "en";
}

} // namespace app

Application::Application() {
    g_app = this;
}

Application::~Application() {
    // A later instance may have taken the pointer over by now.
    if (g_app == this) {
        g_app = nullptr;
    }
}

Application* Application::instance() {
    return g_app;
}

void Application::setContextAttributes(const ContextAttributes& attrs) {
    g_attrs = attrs;
}
ContextAttributes Application::contextAttributes() {
    return g_attrs;
}

std::string Application::languageCode() {
    return language();
}

// Codes of two characters or fewer, even empty, are stored unchanged.
void Application::setLanguageCode(std::string code) {
    // Keep the two-letter language part of codes such as "de_DE.UTF-8".
    if (code.size() > 2) {
        code.resize(2);
    }
    language() = code;
}

} // namespace eng
