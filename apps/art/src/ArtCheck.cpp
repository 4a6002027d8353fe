#include "art/ArtCheck.h"

#include "sim/GameAssets.h"
#include "sim/Script.h"
#include "sim/ScriptRunner.h"
#include "sim/TempDir.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <core/Game_app.h>
#include <core/HostMethods.h>
#include <engine/Application.h>
#include <engine/Director.h>
#include <engine/Log.h>
#include <engine/Node.h>
#include <engine/Runtime.h>
#include <engine/Texture.h>
#include <fstream>
#include <headless/InProcessHost.h>
#include <iomanip>
#include <map>
#include <navigation/Startup.h>
#include <ostream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace art {
namespace {

std::uint64_t decoded(eng::Size s) {
    return static_cast<std::uint64_t>(s.width) * static_cast<std::uint64_t>(s.height) * 4u;
}

// The manifest's headings: a comment line of one short phrase directly
// above a picture's line names the group of the pictures below it.
std::map<std::string, std::string> manifestGroups(const fs::path& manifest) {
    std::ifstream in(manifest);
    std::map<std::string, std::string> groups;
    std::string line, heading, last;
    while (std::getline(in, line)) {
        if (line.starts_with("# ")) {
            last = line.substr(2);
            continue;
        }
        if (!line.empty() && line[0] != '#') {
            if (!last.empty()) {
                heading = last;
            }
            last.clear();
            groups.emplace(line.substr(0, line.find('\t')), heading);
        } else {
            last.clear();
        }
    }
    return groups;
}

// The sizes the manifest gives, as the engine reads it with no art folder.
std::map<std::string, eng::Size> manifestSizes(const fs::path& gameAssets,
                                               const std::vector<std::string>& names) {
    const ManifestRuntime runtime(gameAssets);
    std::map<std::string, eng::Size> sizes;
    for (const std::string& n : names) {
        sizes[n] = eng::TextureCache::get().texture(n)->size;
    }
    return sizes;
}

void collectPictures(const eng::Node& node, std::set<std::string>& out) {
    if (std::string p = node.pictureName(); !p.empty()) {
        out.insert(std::move(p));
    }
    for (const auto& child : node.children()) {
        collectPictures(*child, out);
    }
}

// Plays the tour headless with the art folder searched first, as the runner
// would with --assets, and notes each screenshot's screen.
std::vector<Screen> tourScreens(const CheckOptions& opts) {
    sim::ScriptParser parser;
    parser.addCommand("screenshot", {sim::Arg::Path});
    const sim::Script script = parser.parseFile(opts.tour.string());
    eng::headless::InProcessHost host(game::kHostClass);
    host.setAnswer("getScaleLevel", "()F", 1.0f);
    QuietLog log;
    sim::TempDir work;
    std::vector<Screen> screens;
    eng::RuntimeDef def;
    def.host = &host;
    def.log = &log;
    def.settingsPath = work.path() / "store.txt";
    def.createSettingsFile = true;
    def.assetSearchPaths = {opts.folder, opts.gameAssets};
    def.application = game::start_up;
    eng::Runtime runtime(std::move(def));
    eng::Application* app = runtime.application();
    app->initContextAttributes();
    app->onLaunch();
    sim::RunnerHooks hooks;
    hooks.custom = [&screens](const sim::Command& cmd) {
        const eng::Scene* scene = eng::director().runningScene();
        Screen s;
        s.shot = fs::path(cmd.path).stem().string();
        std::set<std::string> pictures;
        if (scene) {
            if (!scene->children().empty()) {
                s.scene = scene->children().front()->name();
            }
            collectPictures(*scene, pictures);
        }
        s.pictures.assign(pictures.begin(), pictures.end());
        screens.push_back(std::move(s));
    };
    sim::ScriptRunner runner(std::move(hooks));
    // A script read from its file is played from the file (it holds no
    // commands of its own).
    script.forEach([&runner](const sim::Command& cmd) {
        // The dumps are the tour's checks, not the report's.
        if (cmd.op != sim::Op::Dump) {
            runner.execute(cmd);
        }
    });
    runner.finish();
    return screens;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0u : 1u)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

std::string signedText(float d) {
    std::ostringstream s;
    s << (d > 0 ? "+" : "") << d;
    return s.str();
}

bool pastLimits(const eng::assets::PictureFile& f) {
    using namespace eng::assets;
    if (f.bytes > kMaxPictureFileBytes) {
        return true;
    }
    if (!f.size) {
        return false;
    }
    const auto w = static_cast<std::uint64_t>(f.size->width), h = static_cast<std::uint64_t>(f.size->height);
    return w > kMaxPictureSide || h > kMaxPictureSide || w * h > kMaxPicturePixels;
}

// An MPEG audio frame header's length in bytes; 0 when p is none.
std::size_t frameLength(const std::uint8_t* p) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) {
        return 0;
    }
    const int version = (p[1] >> 3) & 3; // 0: 2.5, 2: 2, 3: 1
    const int layer = (p[1] >> 1) & 3;   // 1: III, 2: II, 3: I
    const int bitrateIndex = p[2] >> 4, rateIndex = (p[2] >> 2) & 3, padding = (p[2] >> 1) & 1;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
        return 0;
    }
    static constexpr std::array<std::array<int, 15>, 6> kBitrates{{
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // v1 I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // v1 II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // v1 III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // v2 I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},         // v2 II, III
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    }};
    static constexpr std::array<std::array<int, 3>, 4> kRates{
        {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}}};
    const bool v1 = version == 3;
    const int row = (v1 ? 0 : 3) + (3 - layer);
    const long bitrate =
        kBitrates[static_cast<std::size_t>(row)][static_cast<std::size_t>(bitrateIndex)] * 1000L;
    const long rate = kRates[static_cast<std::size_t>(version)][static_cast<std::size_t>(rateIndex)];
    if (layer == 3) {
        return static_cast<std::size_t>((12 * bitrate / rate + padding) * 4);
    }
    const long perSample = (layer == 1 && !v1) ? 72 : 144;
    return static_cast<std::size_t>(perSample * bitrate / rate + padding);
}

eng::RuntimeDef manifestOnly(const fs::path& gameAssets, eng::log::Sink& log) {
    eng::RuntimeDef def;
    def.log = &log;
    def.assetSearchPaths = {gameAssets};
    return def;
}

} // namespace

ManifestRuntime::ManifestRuntime(const fs::path& gameAssets) : runtime_(manifestOnly(gameAssets, log_)) {}

AssetNames readAssetNames(const fs::path& file) {
    std::ifstream in(file);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    AssetNames names;
    std::vector<std::string>* section = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line[0] == '[') {
            const std::string kind = line.substr(1, line.find(']') - 1);
            section = kind == "pictures"    ? &names.pictures
                      : kind == "particles" ? &names.particles
                      : kind == "sounds"    ? &names.sounds
                                            : nullptr;
            continue;
        }
        if (section) {
            section->push_back(line);
        }
    }
    return names;
}

const char* faultName(Fault f) {
    switch (f) {
    case Fault::Missing:
        return "missing";
    case Fault::Unused:
        return "unused";
    case Fault::OtherSize:
        return "another size";
    case Fault::Unreadable:
        return "unreadable";
    case Fault::PastLimits:
        return "past the limits";
    case Fault::BadSound:
        return "sound unreadable";
    case Fault::OverBudget:
        return "over the budget";
    }
    return "";
}

eng::Size Picture::shown() const {
    return drawnFromArt() && size ? *size : manifest;
}

const Picture* Report::picture(const std::string& name) const {
    const auto it =
        std::find_if(pictures.begin(), pictures.end(), [&](const Picture& p) { return p.name == name; });
    return it == pictures.end() ? nullptr : &*it;
}

std::vector<const Finding*> Report::findingsFor(const std::string& name) const {
    std::vector<const Finding*> out;
    for (const Finding& f : findings) {
        if (f.name == name) {
            out.push_back(&f);
        }
    }
    return out;
}

std::string Report::screensOf(const std::string& name) const {
    std::vector<std::string> scenes;
    for (const Screen& s : screens) {
        if (std::binary_search(s.pictures.begin(), s.pictures.end(), name) &&
            std::find(scenes.begin(), scenes.end(), s.scene) == scenes.end()) {
            scenes.push_back(s.scene);
        }
    }
    if (scenes.empty()) {
        const Picture* p = picture(name);
        return p && !p->group.empty() ? "the " + p->group + " pictures (not shown in the tour)"
                                      : "no screen of the tour";
    }
    std::string out;
    for (const std::string& s : scenes) {
        out += (out.empty() ? "" : ", ") + s;
    }
    return out;
}

std::string soundProblem(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (!in.eof() && in.fail()) {
        return "cannot be read";
    }
    std::size_t at = 0;
    if (bytes.size() >= 10 && bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3') {
        // An ID3v2 tag: its size in four 7-bit bytes, a footer of ten more when flagged.
        const std::size_t size = (std::size_t{bytes[6]} << 21) | (std::size_t{bytes[7]} << 14) |
                                 (std::size_t{bytes[8]} << 7) | std::size_t{bytes[9]};
        at = 10 + size + ((bytes[5] & 0x10) ? 10 : 0);
    }
    if (at + 4 > bytes.size()) {
        return bytes.empty() ? "is empty" : "holds no sound after its tag";
    }
    const std::size_t first = frameLength(&bytes[at]);
    if (first == 0) {
        return "is not an MP3 (no MPEG audio frame at its start)";
    }
    const std::size_t next = at + first;
    if (next > bytes.size()) {
        return "is cut short inside its first frame";
    }
    if (next + 4 <= bytes.size() && frameLength(&bytes[next]) == 0) {
        return "is not an MP3 (its first frame is not followed by another)";
    }
    return {};
}

std::string nearestName(const std::string& name, const std::vector<std::string>& names) {
    const std::string key = lower(name);
    std::string best;
    std::size_t bestDistance = std::string::npos;
    for (const std::string& n : names) {
        const std::size_t d = editDistance(key, lower(n));
        if (d < bestDistance) {
            bestDistance = d;
            best = n;
        }
    }
    return best;
}

std::string bytesText(std::uint64_t bytes) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(1);
    if (bytes >= (1u << 20)) {
        s << static_cast<double>(bytes) / (1u << 20) << " MB";
    } else if (bytes >= 1024) {
        s << static_cast<double>(bytes) / 1024 << " KB";
    } else {
        s.str("");
        s << bytes << " bytes";
    }
    return s.str();
}

std::string sizeText(eng::Size s) {
    std::ostringstream out;
    out << s.width << " x " << s.height;
    return out.str();
}

Report checkFolder(const CheckOptions& opts) {
    if (!fs::is_directory(opts.folder)) {
        throw std::runtime_error(opts.folder.string() + " is not a folder");
    }
    const AssetNames names = readAssetNames(opts.gameAssets / "asset-names.txt");
    Report r;
    r.folder = opts.folder;
    r.budgetBytes = eng::assets::kDecodedPictureBudgetBytes;
    r.sounds = names.sounds.size();

    // The folder's own listing: the only names a file is opened under. The
    // engine looks for a file in the folder, then in its "particles" folder.
    std::map<std::string, fs::path> files;
    std::vector<std::string> folders;
    for (const fs::directory_entry& e : fs::directory_iterator(opts.folder)) {
        if (e.is_regular_file()) {
            files.emplace(e.path().filename().string(), e.path());
        } else if (e.is_directory() && e.path().filename() != "particles") {
            folders.push_back(e.path().filename().string());
        }
    }
    std::vector<std::string> used = names.pictures;
    used.insert(used.end(), names.sounds.begin(), names.sounds.end());
    used.insert(used.end(), names.particles.begin(), names.particles.end());
    const std::set<std::string> known(used.begin(), used.end());
    if (fs::is_directory(opts.folder / "particles")) {
        for (const fs::directory_entry& e : fs::directory_iterator(opts.folder / "particles")) {
            const std::string n = e.path().filename().string();
            if (e.is_directory()) {
                folders.push_back("particles/" + n);
            } else if (!e.is_regular_file()) {
                continue;
            } else if (!known.contains(n)) {
                r.findings.push_back(
                    {Fault::Unused, "particles/" + n,
                     "unused: the game asks for no such file; the nearest name it uses is \"" +
                         nearestName(n, used) + "\""});
            } else if (files.contains(n)) {
                r.findings.push_back({Fault::Unused, "particles/" + n,
                                      "unused: the file of this name in the art folder itself wins over it"});
            } else {
                files.emplace(n, e.path());
            }
        }
    }
    std::sort(folders.begin(), folders.end());
    auto carried = [&](const fs::path& p) {
        r.carriedBytes += fs::file_size(p);
        ++r.carriedFiles;
    };

    const auto sizes = manifestSizes(opts.gameAssets, names.pictures);
    const auto groups = manifestGroups(opts.gameAssets / "pictures.tsv");
    for (const std::string& n : names.pictures) {
        Picture p;
        p.name = n;
        p.manifest = sizes.at(n);
        if (const auto g = groups.find(n); g != groups.end()) {
            p.group = g->second;
        }
        if (const auto f = files.find(n); f != files.end()) {
            p.art = f->second;
            const eng::assets::PictureFile info = eng::assets::inspectPicture(f->second);
            p.bytes = info.bytes;
            p.size = info.size;
            p.refusal = info.refusal;
            carried(f->second);
        }
        r.pictures.push_back(std::move(p));
    }
    r.screens = tourScreens(opts);
    for (Screen& s : r.screens) {
        // A particle system names its property file: only pictures count.
        std::erase_if(s.pictures, [&r](const std::string& n) { return r.picture(n) == nullptr; });
        for (const std::string& n : s.pictures) {
            s.decodedBytes += decoded(r.picture(n)->shown());
        }
    }

    for (const Picture& p : r.pictures) {
        if (!p.art) {
            r.findings.push_back(
                {Fault::Missing, p.name, "missing: drawn as its " + sizeText(p.manifest) + " placeholder"});
        } else if (!p.refusal.empty()) {
            std::ostringstream s;
            const bool large = pastLimits({p.bytes, p.size, p.refusal});
            s << (large ? "past the picture limits" : "not a PNG the game can read") << ": " << p.refusal
              << "; drawn as its placeholder";
            r.findings.push_back({large ? Fault::PastLimits : Fault::Unreadable, p.name, s.str()});
        } else if (p.size && !(*p.size == p.manifest)) {
            std::ostringstream s;
            s << "is " << sizeText(*p.size) << ", the manifest's " << sizeText(p.manifest) << " ("
              << signedText(p.size->width - p.manifest.width) << " across, "
              << signedText(p.size->height - p.manifest.height)
              << " down): its touch area and overlap box change on " << r.screensOf(p.name);
            r.findings.push_back({Fault::OtherSize, p.name, s.str()});
        }
    }
    for (const std::string& n : names.sounds) {
        const auto f = files.find(n);
        if (f == files.end()) {
            r.findings.push_back({Fault::Missing, n, "missing: silent"});
            continue;
        }
        carried(f->second);
        if (const std::string why = soundProblem(f->second); !why.empty()) {
            r.findings.push_back({Fault::BadSound, n, "not a sound the audio backends play: " + why});
        }
    }
    for (const std::string& n : names.particles) {
        if (const auto f = files.find(n); f != files.end()) {
            carried(f->second);
        }
    }
    for (const auto& [n, path] : files) {
        if (!known.contains(n)) {
            r.findings.push_back({Fault::Unused, n,
                                  "unused: the game asks for no such file; the nearest name it uses is \"" +
                                      nearestName(n, used) + "\""});
        }
    }
    for (const std::string& n : folders) {
        r.findings.push_back(
            {Fault::Unused, n + "/",
             "unused: a folder; the game looks for its files in the art folder itself (and its "
             "particles folder), never in another folder inside it"});
    }
    for (const Screen& s : r.screens) {
        if (s.decodedBytes > r.budgetBytes) {
            r.findings.push_back({Fault::OverBudget, s.shot + ".png",
                                  s.scene + " holds " + bytesText(s.decodedBytes) +
                                      " of decoded pictures, more than the budget of " +
                                      bytesText(r.budgetBytes)});
        }
    }
    return r;
}

namespace {

std::uintmax_t folderBytes(const fs::path& dir) {
    std::uintmax_t total = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file()) {
            total += e.file_size();
        }
    }
    return total;
}

} // namespace

int printReport(const Report& r, const BuildSizes& builds, std::ostream& out) {
    out << "Art folder " << r.folder.string() << "\n";
    std::map<Fault, std::size_t> counts;
    for (const Finding& f : r.findings) {
        ++counts[f.fault];
    }
    for (const Fault kind : {Fault::Missing, Fault::Unused, Fault::OtherSize, Fault::Unreadable,
                             Fault::PastLimits, Fault::BadSound, Fault::OverBudget}) {
        const auto n = counts.find(kind);
        if (n == counts.end()) {
            continue;
        }
        out << "\n" << faultName(kind) << " (" << n->second << "):\n";
        for (const Finding& f : r.findings) {
            if (f.fault == kind) {
                out << "  " << f.name << ": " << f.text << "\n";
            }
        }
    }

    out << "\nDecoded pictures per screen of the tour (width x height x 4 bytes each, a placeholder at its "
           "manifest size), against the budget of "
        << bytesText(r.budgetBytes) << " a phone gives the game's pictures:\n";
    const Screen* largest = nullptr;
    for (const Screen& s : r.screens) {
        out << "  " << std::left << std::setw(28) << s.shot << std::setw(24) << s.scene << std::right
            << std::setw(10) << bytesText(s.decodedBytes) << "  (" << s.pictures.size() << " pictures)\n";
        if (!largest || s.decodedBytes > largest->decodedBytes) {
            largest = &s;
        }
    }
    if (largest) {
        out << "  largest: " << largest->shot << ", " << bytesText(largest->decodedBytes) << " of "
            << bytesText(r.budgetBytes) << "\n";
    }

    out << "\nDownload size: the web page and the APK carry the " << r.carriedFiles
        << " files of this folder the game uses, " << bytesText(r.carriedBytes)
        << " (PNG and MP3 are compressed already; unused files are left out)\n";
    if (builds.webPage && fs::is_directory(*builds.webPage)) {
        const std::uintmax_t page = folderBytes(*builds.webPage);
        out << "  web page: " << bytesText(page) << " as built in " << builds.webPage->string() << ", "
            << bytesText(page + r.carriedBytes) << " with this art\n";
    } else {
        out << "  web page: not built here (scripts/web --build-only), " << bytesText(r.carriedBytes)
            << " more than without art\n";
    }
    if (builds.apk && fs::is_regular_file(*builds.apk)) {
        const std::uintmax_t apk = fs::file_size(*builds.apk);
        out << "  APK: " << bytesText(apk) << " as built in " << builds.apk->string() << ", "
            << bytesText(apk + r.carriedBytes) << " with this art\n";
    } else {
        out << "  APK: not built here, " << bytesText(r.carriedBytes) << " more than without art\n";
    }

    std::size_t fromArt = 0;
    for (const Picture& p : r.pictures) {
        fromArt += p.drawnFromArt() ? 1 : 0;
    }
    out << "\nart-check: " << fromArt << " of " << r.pictures.size() << " pictures drawn from the art, "
        << r.sounds << " sounds; ";
    if (r.findings.empty()) {
        out << "nothing missing or wrong";
    }
    bool first = true;
    for (const auto& [kind, n] : counts) {
        out << (first ? "" : ", ") << n << " " << faultName(kind);
        first = false;
    }
    out << "; largest screen " << (largest ? bytesText(largest->decodedBytes) : "0 bytes") << " of "
        << bytesText(r.budgetBytes) << "\n";
    return r.findings.empty() ? 0 : 1;
}

} // namespace art
