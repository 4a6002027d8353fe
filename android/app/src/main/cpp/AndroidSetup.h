// What the Android entry (AndroidMain.cpp) sets up before the game runs,
// apart from the loop itself, so that a test on a desktop builds exactly
// the same options.
#pragma once

#include <filesystem>
#include <sdl/Platform.h>
#include <string>

namespace glimmerfall {

// The app's own files folder ("/data/data/<package>/files"); the working
// folder off a device.
std::filesystem::path filesFolder();

// The window on a phone: a device front (SDL's own drivers, never the
// desktop's guess from the environment), the whole screen, the font from
// the app's assets under files, the game's view inside the display's safe
// area (phoneSafeArea(), ActivityReports.h).
eng::sdl::WindowOptions phoneWindow(const std::filesystem::path& files);

// "de" of the phone's first preferred language; "en" when it has none.
std::string phoneLanguage();

} // namespace glimmerfall
