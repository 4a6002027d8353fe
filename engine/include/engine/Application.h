// The application base: the four hooks the platform calls.
#pragma once

#include <string>

namespace eng {

struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one application object of the process, or null.
    static Application* instance();

    // Before the rendering view is created.
    virtual void initContextAttributes() {}
    // Once, when the engine has finished starting.
    virtual bool onLaunch() = 0;
    virtual void onEnterBackground() = 0;
    virtual void onEnterForeground() = 0;

    static void setContextAttributes(const ContextAttributes& attrs);
    static ContextAttributes contextAttributes();

    // The device language as a two-letter code, e.g. "en".
    static std::string languageCode();
    static void setLanguageCode(std::string code);
};

} // namespace eng
