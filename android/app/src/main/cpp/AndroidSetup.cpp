#include "AndroidSetup.h"

#include "ActivityReports.h"

#include <SDL.h>

namespace glimmerfall {

std::filesystem::path filesFolder() {
#if defined(__ANDROID__)
    if (const char* p = SDL_AndroidGetInternalStoragePath()) {
        return p;
    }
#endif
    return std::filesystem::current_path();
}

eng::sdl::WindowOptions phoneWindow(const std::filesystem::path& files) {
    eng::sdl::WindowOptions window;
    window.front = eng::sdl::Front::Device;
    window.font = files / "assets" / "fonts" / "DejaVuSans.ttf";
    window.title = "Glimmerfall";
    window.safeArea = &phoneSafeArea();
    return window;
}

std::string phoneLanguage() {
    std::string code = "en";
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) {
            code = locales[0].language;
        }
        // One free releases the whole list, and only after the code was copied out of it.
        SDL_free(locales);
    }
    return code;
}

} // namespace glimmerfall
