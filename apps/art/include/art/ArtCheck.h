// The art check: an art folder read as the game reads it, against every
// picture and sound name the game uses (assets/asset-names.txt), the
// placeholder manifest's sizes (assets/pictures.tsv), the engine's picture
// limits and its budget for decoded pictures, and the screens of the tour
// (scripts/tour.txt), which it plays headless with the art to learn which
// pictures each screen holds.
//
// Names from the art folder are only ever compared and printed: nothing in
// the folder is run, and a file is opened only under a name read from the
// folder's own listing.
#pragma once

#include <cstdint>
#include <engine/Geometry.h>
#include <engine/Log.h>
#include <engine/Runtime.h>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace art {

// The engine's warnings about the art are the report's to word.
class QuietLog final : public eng::log::Sink {
  public:
    void debug(std::string_view, std::string_view) override {}
    void warn(std::string_view) override {}
};

// A runtime that searches the game's own assets only: its texture cache
// answers with the manifest's sizes and looks.
class ManifestRuntime {
  public:
    explicit ManifestRuntime(const std::filesystem::path& gameAssets);

  private:
    QuietLog log_;
    eng::Runtime runtime_;
};

// The names of assets/asset-names.txt, by section.
struct AssetNames {
    std::vector<std::string> pictures;
    std::vector<std::string> particles;
    std::vector<std::string> sounds;
};
// Throws std::runtime_error when the file cannot be read.
AssetNames readAssetNames(const std::filesystem::path& file);

enum class Fault {
    Missing,    // a name the game uses that the folder lacks
    Unused,     // a file of the folder the game never asks for
    OtherSize,  // a picture whose size is not the manifest's
    Unreadable, // a picture the engine refuses, not for its size
    PastLimits, // a picture the engine refuses for its size
    BadSound,   // a sound the audio backends cannot play
    OverBudget, // a screen's decoded pictures cost more than the budget
};
const char* faultName(Fault f);

struct Finding {
    Fault fault;
    std::string name; // the file's name
    std::string text; // what is wrong, in a sentence
};

// One picture the game uses, as the folder has it.
struct Picture {
    std::string name;
    eng::Size manifest;                       // the placeholder's size
    std::string group;                        // the manifest's heading it stands under
    std::optional<std::filesystem::path> art; // the folder's file
    std::uintmax_t bytes = 0;
    std::optional<eng::Size> size; // from the file's header
    std::string refusal;           // why the engine would not decode it
    // The size the game gives its node: the file's when it is decoded,
    // else the manifest's.
    eng::Size shown() const;
    bool drawnFromArt() const { return art && refusal.empty(); }
};

// A screen of the tour: where a screenshot is taken, with the pictures its
// scene holds then (sorted, each once) and what they cost decoded.
struct Screen {
    std::string shot;  // the screenshot's name without ".png"
    std::string scene; // the running screen's class
    std::vector<std::string> pictures;
    std::uint64_t decodedBytes = 0;
};

struct Report {
    std::filesystem::path folder;
    std::vector<Picture> pictures; // in the order of asset-names.txt
    std::vector<Screen> screens;
    std::vector<Finding> findings; // in the order they are printed
    std::uint64_t budgetBytes = 0;
    // The used files of the folder: what a build with this art carries.
    std::uintmax_t carriedBytes = 0;
    std::size_t carriedFiles = 0;
    std::size_t sounds = 0;

    const Picture* picture(const std::string& name) const;
    // The findings about one file.
    std::vector<const Finding*> findingsFor(const std::string& name) const;
    // The screens of the tour that show a picture; its manifest heading
    // when the tour shows it nowhere.
    std::string screensOf(const std::string& name) const;
};

struct CheckOptions {
    std::filesystem::path folder;
    std::filesystem::path gameAssets; // assets/: names list and manifest
    std::filesystem::path tour;       // scripts/tour.txt
};

// Throws std::runtime_error when the folder or the game's own files cannot
// be read, or the tour does not play.
Report checkFolder(const CheckOptions& opts);

// Why a sound file would not play (empty when it would): every backend
// plays MP3 (SDL_mixer on the desktop, the browser, Android's player), and
// a file is taken for one when it starts with an MPEG audio frame (after
// an ID3v2 tag) that the next frame follows or the file's end.
std::string soundProblem(const std::filesystem::path& file);

// The nearest of names to name (edit distance, ignoring case).
std::string nearestName(const std::string& name, const std::vector<std::string>& names);

// What a size in bytes reads as ("12.3 MB", "456 KB", "78 bytes").
std::string bytesText(std::uint64_t bytes);

// A size as "W x H".
std::string sizeText(eng::Size s);

// What a build adds up to: a built web page folder or APK, when there is one.
struct BuildSizes {
    std::optional<std::filesystem::path> webPage; // build/web/
    std::optional<std::filesystem::path> apk;
};

// The report as scripts/art-check prints it, the summary line last. The
// return value is the exit status: 0 when nothing is missing or wrong.
int printReport(const Report& report, const BuildSizes& builds, std::ostream& out);

} // namespace art
