// glimmerfall-art: the art check (scripts/art-check runs it). Reads an art
// folder as the game would and reports what is missing, wrong or too big;
// with --sheet it writes the contact sheet as well.
#include "art/ArtCheck.h"
#include "art/Sheet.h"
#include "sim/GameAssets.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kExitUsage = 2;

const char* kUsage =
    "usage: glimmerfall-art [OPTIONS] DIR\n"
    "  Checks the art folder DIR against every picture and sound name the game uses.\n"
    "  --tour FILE               the tour whose screens are reported (default scripts/tour.txt)\n"
    "  --web-page DIR            a built web page, for its size with the art\n"
    "  --apk FILE                a built APK, for its size with the art\n"
    "  --sheet OUT               also write the contact sheet into OUT/index.html; it needs\n"
    "  --art-shots DIR           the tour's screenshots with the art and\n"
    "  --placeholder-shots DIR   without it (the height of the page goes into OUT/height.txt)\n"
    "Exit status: 0 when nothing is missing or wrong, 1 when something is, 2 when the\n"
    "check could not be made.\n";

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::map<std::string, std::string> values;
    std::optional<std::string> folder;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-h" || a == "--help") {
            std::cout << kUsage;
            return 0;
        }
        if (a == "--tour" || a == "--web-page" || a == "--apk" || a == "--sheet" || a == "--art-shots" ||
            a == "--placeholder-shots") {
            if (i + 1 == args.size()) {
                std::cerr << "glimmerfall-art: " << a << " needs a value\n" << kUsage;
                return kExitUsage;
            }
            values[a] = args[++i];
        } else if (a.starts_with("-") || folder) {
            std::cerr << "glimmerfall-art: unexpected " << a << "\n" << kUsage;
            return kExitUsage;
        } else {
            folder = a;
        }
    }
    const bool sheet = values.contains("--sheet");
    if (!folder || (sheet && (!values.contains("--art-shots") || !values.contains("--placeholder-shots")))) {
        std::cerr << kUsage;
        return kExitUsage;
    }
    try {
        art::CheckOptions opts;
        opts.folder = *folder;
        opts.gameAssets = sim::gameAssetsDir();
        opts.tour = values.contains("--tour") ? fs::path(values["--tour"])
                                              : opts.gameAssets.parent_path() / "scripts" / "tour.txt";
        const art::Report report = art::checkFolder(opts);
        art::BuildSizes builds;
        if (values.contains("--web-page")) {
            builds.webPage = values["--web-page"];
        }
        if (values.contains("--apk")) {
            builds.apk = values["--apk"];
        }
        const int status = art::printReport(report, builds, std::cout);
        if (sheet) {
            art::SheetOptions s;
            s.out = values["--sheet"];
            s.artShots = values["--art-shots"];
            s.placeholderShots = values["--placeholder-shots"];
            s.gameAssets = opts.gameAssets;
            const int height = art::writeSheet(report, s);
            std::ofstream(s.out / "height.txt") << height << "\n";
        }
        return status;
    } catch (const std::exception& e) {
        std::cerr << "glimmerfall-art: " << e.what() << "\n";
        return kExitUsage;
    }
}
