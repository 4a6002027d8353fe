#include "sim/Monkey.h"

#include "sim/Script.h"
#include "sim/TempDir.h"
#include "sim/TraceWriter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <core/Screens.h>
#include <cstdio>
#include <engine/Director.h>
#include <engine/Excerpt.h>
#include <engine/Layer.h>
#include <engine/Log.h>
#include <engine/Menu.h>
#include <engine/Settings.h>
#include <engine/Trace.h>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten/heap.h>
#endif

namespace sim {
namespace {

constexpr std::array<std::string_view, kMonkeyActions> kActionNames{"aimed", "tap",        "drag",   "glide",
                                                                    "back",  "background", "reward", "wait"};

// splitmix64: small, fast, and the same numbers on every platform and
// standard library (the <random> distributions are not).
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // lo..hi, both included.
    std::int64_t range(std::int64_t lo, std::int64_t hi) {
        if (hi <= lo) {
            return lo;
        }
        const auto span = static_cast<std::uint64_t>(hi - lo) + 1;
        return lo + static_cast<std::int64_t>(next() % span);
    }
    // True with probability percent / 100.
    bool chance(int percent) { return range(0, 99) < percent; }

  private:
    std::uint64_t state_;
};

// Points are chosen in tenths of a design unit, so that the script line is
// exact: the number written is the number the replay reads.
struct Point10 {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

std::string tenths(std::int64_t v) {
    const std::int64_t a = v < 0 ? -v : v;
    return (v < 0 ? "-" : "") + std::to_string(a / 10) + "." + std::to_string(a % 10);
}

std::string at(const Point10& p) {
    return tenths(p.x) + " " + tenths(p.y);
}

struct Target {
    eng::Rect box; // in the scene, clipped to the screen
    unsigned weight = 1;
};

std::size_t countNodes(const eng::Node& n) {
    std::size_t count = 1;
    for (const auto& c : n.children()) {
        count += countNodes(*c);
    }
    return count;
}

bool underTouchListener(const eng::Node& n) {
    for (const eng::Node* p = &n; p; p = p->parent()) {
        if (p->touchListener()) {
            return true;
        }
    }
    return false;
}

double frameSeconds(std::uint64_t frames) {
    return static_cast<double>(frames) * kFrameSeconds;
}

} // namespace

std::string_view MonkeyMix::name(MonkeyAction a) {
    return kActionNames[static_cast<std::size_t>(a)];
}

MonkeyMix MonkeyMix::parse(std::string_view text) {
    MonkeyMix mix;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item = text.substr(start, comma - start);
        const std::size_t eq = item.find('=');
        if (eq == std::string_view::npos) {
            throw std::invalid_argument(eng::excerpt(item) + " is not KIND=WEIGHT");
        }
        const std::string_view kind = item.substr(0, eq);
        const std::string_view weight = item.substr(eq + 1);
        const auto found = std::find(kActionNames.begin(), kActionNames.end(), kind);
        if (found == kActionNames.end()) {
            throw std::invalid_argument("unknown kind " + eng::excerpt(kind) +
                                        " (aimed, tap, drag, glide, back, background, reward, wait)");
        }
        unsigned w = 0;
        if (weight.empty() || weight.size() > 6 ||
            !std::all_of(weight.begin(), weight.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            throw std::invalid_argument("the weight of " + std::string(kind) + " must be a whole number");
        }
        for (char c : weight) {
            w = w * 10 + static_cast<unsigned>(c - '0');
        }
        mix.weights[static_cast<std::size_t>(found - kActionNames.begin())] = w;
        start = comma + 1;
    }
    unsigned sum = 0;
    for (unsigned w : mix.weights) {
        sum += w;
    }
    if (sum == 0) {
        throw std::invalid_argument("every weight is 0");
    }
    return mix;
}

std::string MonkeyMix::text() const {
    std::string out;
    for (std::size_t i = 0; i < kMonkeyActions; ++i) {
        out += (i ? "," : "") + std::string(kActionNames[i]) + "=" + std::to_string(weights[i]);
    }
    return out;
}

std::size_t defaultMemoryBoundMb() {
#if defined(__SANITIZE_ADDRESS__)
    return 4096;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return 4096;
#else
    return 1024;
#endif
#else
    return 1024;
#endif
}

std::size_t residentMemoryKb() {
#if defined(__EMSCRIPTEN__)
    // WebAssembly: the program's memory is its linear memory (it only grows);
    // /proc would describe the JavaScript engine around it, in pages of
    // another size than the one sysconf reports here.
    return emscripten_get_heap_size() / 1024;
#else
    // Opened once: one pread a frame is all a check costs.
    static const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    char buf[128];
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) {
        return 0;
    }
    buf[n] = '\0';
    unsigned long long size = 0, resident = 0;
    if (std::sscanf(buf, "%llu %llu", &size, &resident) != 2) {
        return 0;
    }
    return static_cast<std::size_t>(resident * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE)) /
                                    1024);
#endif
}

std::string MonkeyResult::summaryLine(std::uint32_t seed) const {
    std::string list;
    for (const std::string& s : screens) {
        list += (list.empty() ? "" : ",") + s;
    }
    // The session's script time, which --minutes asked for; the game's own
    // frames leave out the time it spent in the background.
    char minutes[32];
    std::snprintf(minutes, sizeof minutes, "%.2f", frameSeconds(scriptFrames) / 60.0);
    return "monkey: seed=" + std::to_string(seed) + " frames=" + std::to_string(frames) +
           " minutes=" + minutes + " screens=" + std::to_string(screens.size()) + ":" + list +
           " nodes_max=" + std::to_string(largestNodeCount) + " rss_peak_kb=" + std::to_string(peakMemoryKb) +
           " rss_mid_kb=" + std::to_string(middleMemoryKb) + " rss_end_kb=" + std::to_string(endMemoryKb) +
           " result=" + (violated ? "violation" : "clean");
}

struct Monkey::Impl final : eng::log::Sink {
    Impl(MonkeyOptions o, RunnerHooks hooks, TraceWriter& t, eng::log::Sink& next)
        : opts(std::move(o)), trace(t), rng(0x6D6F6E6B6579ull ^ opts.seed),
          runner(withChecks(std::move(hooks)), &trace) {
        previousLog = &next;
        if (opts.maxMemoryMb == 0) {
            opts.maxMemoryMb = defaultMemoryBoundMb();
        }
        totalFrames = static_cast<std::uint64_t>(std::llround(opts.minutes * 3600.0));
        offBound = static_cast<std::uint64_t>(std::ceil(opts.longestLockout * 60.0)) + 2;
        body = std::fopen((folder.path() / "session.txt").c_str(), "w");
        if (!body) {
            throw std::runtime_error("monkey: cannot make its session file in " + folder.path().string());
        }
    }

    ~Impl() override {
        if (body) {
            std::fclose(body);
        }
    }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    RunnerHooks withChecks(RunnerHooks hooks) {
        hooks.stepFrame = [this] {
            const bool ran = eng::director().stepFrame(kFrameSeconds);
            if (ran) {
                afterFrame();
            }
            return ran;
        };
        return hooks;
    }

    // --- what the game does, as the trace and the log see it ---------------

    void observe(std::string_view kind, std::string_view detail) {
        if (kind == "input" && detail == "on") {
            inputOnSeen.store(true, std::memory_order_relaxed);
        } else if (kind == "store-flush") {
            flushes.fetch_add(1, std::memory_order_relaxed);
            writesSinceFlush.store(false, std::memory_order_relaxed);
        } else if (kind == "store") {
            writesSinceFlush.store(true, std::memory_order_relaxed);
        } else if (kind == "host" && detail.rfind("callRewardedVideo ", 0) == 0) {
            rewardAsked.store(true, std::memory_order_relaxed);
        }
    }

    void debug(std::string_view tag, std::string_view line) override { previousLog->debug(tag, line); }

    void warn(std::string_view line) override {
        previousLog->warn(line);
        // "host method CLASS.NAME SIGNATURE not found: ..."
        const bool expected = line.rfind("host method ", 0) == 0 &&
                              std::any_of(opts.missingHostMethods.begin(), opts.missingHostMethods.end(),
                                          [&](const std::string& name) {
                                              return line.find("." + name + " ") != std::string_view::npos;
                                          });
        if (!expected) {
            std::lock_guard lock(warnMutex);
            if (faultWarning.empty()) {
                faultWarning = "engine warning: " + std::string(line.substr(0, 300));
            }
        }
    }

    // --- invariants ------------------------------------------------------------

    void violate(std::string message) {
        if (!violated) {
            violated = true;
            violation = std::move(message);
            violationFrame = eng::director().frameCount();
        }
    }

    void afterFrame() {
        auto& director = eng::director();
        ++framesRun;

        const bool sawOn = inputOnSeen.exchange(false, std::memory_order_relaxed);
        if (director.events().isEnabled()) {
            offFrames = 0;
        } else {
            offFrames = sawOn ? 1 : offFrames + 1;
            if (offFrames > offBound) {
                char text[160];
                std::snprintf(text, sizeof text,
                              "input off for %llu frames, longer than the longest lock-out (%.2f s) allows",
                              static_cast<unsigned long long>(offFrames), opts.longestLockout);
                violate(text);
            }
        }

        const eng::Scene* scene = director.runningScene();
        const eng::Node* screen =
            scene && !scene->children().empty() ? scene->children().front().get() : nullptr;
        const std::string name = screen ? screen->name() : std::string();
        if (!screen || !game::is_scene_screen(name)) {
            violate("the running scene is " + (screen ? "'" + name + "'" : std::string("empty")) +
                    ", not one of the game's screens");
        } else if (std::find(screens.begin(), screens.end(), name) == screens.end()) {
            screens.push_back(name);
        }

        const std::size_t nodes = scene ? countNodes(*scene) : 0;
        largestNodes = std::max(largestNodes, nodes);
        if (nodes > opts.maxNodes) {
            violate("the scene has " + std::to_string(nodes) + " nodes, more than the bound of " +
                    std::to_string(opts.maxNodes));
        }

        lastMemoryKb = residentMemoryKb();
        peakMemoryKb = std::max(peakMemoryKb, lastMemoryKb);
        if (lastMemoryKb > opts.maxMemoryMb * 1024) {
            violate("resident memory " + std::to_string(lastMemoryKb / 1024) +
                    " MB, more than the bound of " + std::to_string(opts.maxMemoryMb) + " MB");
        }

        const std::uint64_t f = flushes.load(std::memory_order_relaxed);
        if (f != checkedFlushes) {
            checkedFlushes = f;
            checkStore();
        }

        std::lock_guard lock(warnMutex);
        if (!faultWarning.empty()) {
            violate(faultWarning);
        }
    }

    // The file the last flush wrote reads back whole, and holds what the
    // store held then (when nothing was written since).
    void checkStore() {
        const std::filesystem::path path = eng::settings().path();
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            violate("the store file " + path.string() + " cannot be read after a flush");
            return;
        }
        std::ostringstream text;
        text << in.rdbuf();
        std::map<std::string, eng::SettingsStore::Value, std::less<>> values;
        std::string error;
        if (!eng::SettingsStore::parse(text.str(), values, error)) {
            violate("the store file " + path.string() + " does not read back: " + error);
            return;
        }
        if (!writesSinceFlush.load(std::memory_order_relaxed) && values != eng::settings().snapshot()) {
            violate("the store file " + path.string() + " does not hold what the store held at its flush");
        }
    }

    // --- the session -------------------------------------------------------------

    // Runs one script line and keeps it; a "frames" line runs frame by frame
    // and stops at a violation, and is kept as the frames that ran.
    void line(const std::string& text) {
        if (violated || scriptFrames >= totalFrames) {
            return;
        }
        const Script s = parser.parse(text, "monkey");
        const Command& cmd = s.commands.at(0);
        if (cmd.op == Op::Frames) {
            const std::uint64_t n = std::min<std::uint64_t>(cmd.frames, totalFrames - scriptFrames);
            std::uint64_t ran = 0;
            while (ran < n && !violated) {
                runner.runFrames(1);
                ++ran;
                ++scriptFrames;
                if (scriptFrames == totalFrames / 2) {
                    middleMemoryKb = residentMemoryKb();
                }
            }
            keep("frames " + std::to_string(ran));
            return;
        }
        runner.execute(cmd);
        keep(text);
    }

    void keep(const std::string& text) { std::fprintf(body, "%s\n", text.c_str()); }

    void frames(std::int64_t n) {
        if (n > 0) {
            line("frames " + std::to_string(n));
        }
    }

    Point10 randomPoint() {
        const eng::Size d = eng::director().designSize();
        return {rng.range(0, static_cast<std::int64_t>(d.width * 10)),
                rng.range(0, static_cast<std::int64_t>(d.height * 10))};
    }

    Point10 pointIn(const eng::Rect& r) {
        const auto lo = [](float v) { return static_cast<std::int64_t>(std::ceil(v * 10.0f)); };
        const auto hi = [](float v) { return static_cast<std::int64_t>(std::floor(v * 10.0f)); };
        std::int64_t x0 = lo(r.minX()), x1 = hi(r.maxX()), y0 = lo(r.minY()), y1 = hi(r.maxY());
        if (x1 < x0) {
            x0 = x1 = std::llround((r.minX() + r.maxX()) * 5.0f);
        }
        if (y1 < y0) {
            y0 = y1 = std::llround((r.minY() + r.maxY()) * 5.0f);
        }
        return {rng.range(x0, x1), rng.range(y0, y1)};
    }

    void collect(const eng::Node& n, const eng::Rect& screen, std::vector<Target>& out) const {
        if (!n.isVisible()) {
            return;
        }
        unsigned weight = 0;
        if (const auto* item = dynamic_cast<const eng::MenuItem*>(&n)) {
            const auto* menu = dynamic_cast<const eng::Menu*>(n.parent());
            if (item->isEnabled() && menu && menu->isEnabled() && menu->isRunning()) {
                weight = 4;
            }
        } else if (std::string_view(n.typeName()) == "Sprite" && n.opacity() > 0 && underTouchListener(n)) {
            weight = 1;
        }
        if (weight) {
            const eng::Rect b = n.worldBoundingBox();
            const float x0 = std::max(b.minX(), screen.minX()), x1 = std::min(b.maxX(), screen.maxX());
            const float y0 = std::max(b.minY(), screen.minY()), y1 = std::min(b.maxY(), screen.maxY());
            if (x0 <= x1 && y0 <= y1) {
                out.push_back({eng::Rect(x0, y0, x1 - x0, y1 - y0), weight});
            }
        }
        for (const auto& c : n.children()) {
            collect(*c, screen, out);
        }
    }

    const Target* pickTarget(const std::vector<Target>& targets) {
        unsigned sum = 0;
        for (const Target& t : targets) {
            sum += t.weight;
        }
        if (sum == 0) {
            return nullptr;
        }
        auto r = static_cast<unsigned>(rng.range(0, sum - 1));
        for (const Target& t : targets) {
            if (r < t.weight) {
                return &t;
            }
            r -= t.weight;
        }
        return nullptr;
    }

    // Moves from a to b in n steps, one frame after each.
    void moves(Point10 a, Point10 b, std::int64_t n) {
        for (std::int64_t i = 1; i <= n; ++i) {
            const Point10 p{a.x + (b.x - a.x) * i / n, a.y + (b.y - a.y) * i / n};
            line("move " + at(p));
            frames(1);
        }
    }

    void drag(Point10 a, Point10 b, std::int64_t n) {
        line("down " + at(a));
        moves(a, b, n);
        line("up " + at(b));
    }

    void aimed() {
        std::vector<Target> targets;
        const eng::Size d = eng::director().designSize();
        if (const eng::Scene* scene = eng::director().runningScene()) {
            collect(*scene, eng::Rect(0, 0, d.width, d.height), targets);
        }
        const Target* from = pickTarget(targets);
        if (!from) {
            line("tap " + at(randomPoint()));
            return;
        }
        const Point10 a = pointIn(from->box);
        if (rng.chance(75)) {
            line("tap " + at(a));
            return;
        }
        // Take something to another target and rub it there a while (the
        // spa's tools work on the face as they are moved over it).
        const Target* to = pickTarget(targets);
        const eng::Rect goal = to->box;
        const Point10 b = pointIn(goal);
        line("down " + at(a));
        moves(a, b, rng.range(4, 30));
        Point10 last = b;
        for (std::int64_t i = rng.range(0, 40); i > 0; --i) {
            const Point10 next = pointIn(goal);
            moves(last, next, rng.range(1, 6));
            last = next;
        }
        line("up " + at(last));
    }

    void act() {
        if (rewardAsked.exchange(false, std::memory_order_relaxed) && rng.chance(85)) {
            frames(rng.range(30, 300)); // watching the video
            line("reward");
            return;
        }
        unsigned sum = 0;
        for (unsigned w : opts.mix.weights) {
            sum += w;
        }
        auto r = static_cast<unsigned>(rng.range(0, sum - 1));
        std::size_t kind = 0;
        while (r >= opts.mix.weights[kind]) {
            r -= opts.mix.weights[kind];
            ++kind;
        }
        switch (static_cast<MonkeyAction>(kind)) {
        case MonkeyAction::Aimed:
            aimed();
            break;
        case MonkeyAction::Tap:
            line("tap " + at(randomPoint()));
            break;
        // The draws one after the other: a call's arguments are evaluated in
        // an order each compiler picks (GCC's x86-64 code took the last one
        // first, clang the first), and the seed must make the same session
        // with every compiler. The order is the one GCC gave the sessions
        // recorded so far.
        case MonkeyAction::Drag: {
            const std::int64_t n = rng.range(2, 40);
            const Point10 to = randomPoint();
            const Point10 from = randomPoint();
            drag(from, to, n);
            break;
        }
        case MonkeyAction::Glide: {
            const std::int64_t n = rng.range(1, 20);
            const Point10 to = randomPoint();
            const Point10 from = randomPoint();
            moves(from, to, n);
            break;
        }
        case MonkeyAction::Back:
            line("back");
            break;
        case MonkeyAction::Background:
            line("background");
            frames(rng.range(0, 300));
            line("foreground");
            break;
        case MonkeyAction::Reward:
            line("reward");
            break;
        case MonkeyAction::Wait: {
            const int band = static_cast<int>(rng.range(0, 99));
            frames(band < 70 ? rng.range(1, 60) : band < 95 ? rng.range(60, 600) : rng.range(600, 3600));
            return;
        }
        }
        // A person's pace between two actions.
        frames(rng.range(1, 30));
    }

    void writeRepro() {
        std::fflush(body);
        std::ifstream in(folder.path() / "session.txt", std::ios::binary);
        std::ofstream out(opts.repro, std::ios::binary | std::ios::trunc);
        char when[64];
        std::snprintf(when, sizeof when, "%.3f s (frame %llu)", frameSeconds(violationFrame),
                      static_cast<unsigned long long>(violationFrame));
        out << "# A monkey session (seed " << opts.seed << ", mix " << opts.mix.text() << ") that broke an\n"
            << "# invariant at " << when << ": " << violation << "\n"
            << "# Replay: glimmerfall-sim" << opts.replayOptions << " " << opts.repro.filename().string()
            << "\n";
        out << in.rdbuf();
        out.flush();
        if (!out) {
            throw std::runtime_error("monkey: cannot write the reproduction " + opts.repro.string());
        }
    }

    MonkeyResult run() {
        while (!violated && scriptFrames < totalFrames) {
            act();
        }
        if (!violated) {
            runner.finish();
        }
        if (violated) {
            writeRepro();
        }
        MonkeyResult r;
        r.frames = framesRun;
        r.scriptFrames = scriptFrames;
        r.screens = screens;
        r.largestNodeCount = largestNodes;
        r.peakMemoryKb = peakMemoryKb;
        r.middleMemoryKb = middleMemoryKb;
        r.endMemoryKb = residentMemoryKb();
        r.violated = violated;
        r.violation = violation;
        return r;
    }

    MonkeyOptions opts;
    TraceWriter& trace;
    Rng rng;
    ScriptParser parser;
    ScriptRunner runner;
    TempDir folder;
    std::FILE* body = nullptr;
    eng::log::Sink* previousLog = nullptr;

    std::uint64_t totalFrames = 0;
    std::uint64_t scriptFrames = 0;
    std::uint64_t framesRun = 0;
    std::uint64_t offBound = 0;
    std::uint64_t offFrames = 0;
    std::vector<std::string> screens;
    std::size_t largestNodes = 0;
    std::size_t lastMemoryKb = 0;
    std::size_t peakMemoryKb = 0;
    std::size_t middleMemoryKb = 0;
    std::uint64_t checkedFlushes = 0;

    std::atomic<bool> inputOnSeen{false};
    std::atomic<std::uint64_t> flushes{0};
    std::atomic<bool> writesSinceFlush{false};
    std::atomic<bool> rewardAsked{false};
    std::mutex warnMutex;
    std::string faultWarning;

    bool violated = false;
    std::string violation;
    std::uint64_t violationFrame = 0;
};

Monkey::Monkey(MonkeyOptions options, RunnerHooks hooks, TraceWriter& trace, eng::log::Sink& log)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(hooks), trace, log)) {}

eng::log::Sink* Monkey::logSink() {
    return impl_.get();
}

eng::trace::Sink Monkey::traceSink() {
    return [impl = impl_.get()](std::string_view kind, std::string_view detail) {
        impl->trace.write(kind, detail);
        impl->observe(kind, detail);
    };
}

Monkey::~Monkey() = default;

MonkeyResult Monkey::run() {
    return impl_->run();
}

} // namespace sim
