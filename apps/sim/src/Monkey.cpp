/*
 * Plays a random session against the game and checks it after each frame that runs. Each turn
 * draws one action from the weighted mix, writes it as script lines, runs them through the script
 * parser and runner, and keeps them in a temporary session file. Trace events and engine warnings
 * reach the same checks through the two sinks handed out at the end of the file. The first broken
 * invariant stops the session, and the kept lines become a script that replays it. The choices
 * come from one seeded generator, so the number and order of its draws are part of what a seed
 * means.
 */
#include "sim/Monkey.h"

#include "sim/MonkeyAim.h"
#include "sim/MonkeyInvariants.h"
#include "sim/Script.h"
#include "sim/TempDir.h"
#include "sim/TraceWriter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <engine/Director.h>
#include <engine/Excerpt.h>
#include <engine/Log.h>
#include <engine/Trace.h>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <unistd.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten/heap.h>
#endif

namespace sim {
namespace {

// The order must be that of the MonkeyAction enumerators: name() turns an action into an index
// here, parse() stores a weight at the index of its name, and act() turns such an index back into
// an action.
constexpr std::array<std::string_view, kMonkeyActions> kActionNames{"aimed", "tap",        "drag",   "glide",
                                                                    "back",  "background", "reward", "wait"};

using monkey::Point10;
using monkey::pointText;

double frameSeconds(std::uint64_t frames) {
    return static_cast<double>(frames) * kFrameSeconds;
}

} // namespace

std::string_view MonkeyMix::name(MonkeyAction a) {
    return kActionNames[static_cast<std::size_t>(a)];
}

// Reads "KIND=WEIGHT" items separated by commas. A kind the text leaves out keeps the weight a
// default MonkeyMix gives it, and when a kind comes twice the last weight counts. Blanks are not
// skipped, and an empty text is refused because its one item has no '='.
MonkeyMix MonkeyMix::parse(std::string_view text) {
    MonkeyMix mix;
    std::size_t start = 0;
    // The <= lets the empty item after a trailing comma be seen and refused: in "tap=1," the
    // second item starts at 6, which is the size. Without that comma start becomes size + 1 and
    // the loop ends.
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
        // Six digits keep a weight at 999999 or less, so neither the conversion below nor the sum
        // of all the weights can overflow an unsigned. A sign, a blank or a decimal point is
        // refused here too.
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
    // act() draws a number from 0 to sum - 1, which would wrap round to the largest unsigned for a
    // sum of 0.
    if (sum == 0) {
        throw std::invalid_argument("every weight is 0");
    }
    return mix;
}

// Lists all the kinds with their weights in the form parse() reads, those with weight 0 included,
// so the text doesn't depend on the default weights.
std::string MonkeyMix::text() const {
    std::string out;
    for (std::size_t i = 0; i < kMonkeyActions; ++i) {
        out += (i ? "," : "") + std::string(kActionNames[i]) + "=" + std::to_string(weights[i]);
    }
    return out;
}

// A build with AddressSanitizer gets four times the bound, since the sanitizer's shadow memory and
// the freed blocks it holds back count as resident memory. GCC announces it by a macro and clang
// through __has_feature, which is tested in a nested #if because a preprocessor without it could
// not read the expression.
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

// Gives 0 when the figure cannot be read. That is below any bound, so the memory check then
// reports nothing.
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
    // Reading at offset 0 makes the kernel produce fresh figures without a seek or a new open. One
    // byte of the buffer is held back for the terminator set below.
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) {
        return 0;
    }
    buf[n] = '\0';
    unsigned long long size = 0, resident = 0;
    // The second field of statm is the resident size in pages, hence the page size below: 25600
    // pages of 4096 bytes give 102400 KB.
    if (std::sscanf(buf, "%llu %llu", &size, &resident) != 2) {
        return 0;
    }
    return static_cast<std::size_t>(resident * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE)) /
                                    1024);
#endif
}

// Puts the whole result on one line of key=value pairs. The memory at the middle and at the end
// stand side by side, so that growth over the second half of a session shows.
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

// Holds the state of one session and is itself the log sink. The hook made in withChecks() and the
// trace sink keep a plain pointer to it, so it must stay at one address, which is why copying is
// deleted.
struct Monkey::Impl final : eng::log::Sink {
    Impl(MonkeyOptions o, RunnerHooks hooks, TraceWriter& t, eng::log::Sink& next)
        : opts(std::move(o)), trace(t), rng(0x6D6F6E6B6579ull ^ opts.seed), invariants(bounds(opts)),
          runner(withChecks(std::move(hooks)), &trace) {
        previousLog = &next;
        // The session's length is counted in frames, 60 to the second: 0.5 minutes are 1800
        // frames.
        totalFrames = static_cast<std::uint64_t>(std::llround(opts.minutes * 3600.0));
        body = std::fopen((folder.path() / "session.txt").c_str(), "w");
        if (!body) {
            throw std::runtime_error("monkey: cannot make its session file in " + folder.path().string());
        }
    }

    // This body runs before the members are destroyed, so the session file is closed before its
    // temporary folder goes.
    ~Impl() override {
        if (body) {
            std::fclose(body);
        }
    }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // A memory bound of 0 in the options asks for the default of this build.
    static monkey::Bounds bounds(const MonkeyOptions& o) {
        return {.maxNodes = o.maxNodes,
                .maxMemoryMb = o.maxMemoryMb == 0 ? defaultMemoryBoundMb() : o.maxMemoryMb,
                .longestLockout = o.longestLockout,
                .missingHostMethods = o.missingHostMethods};
    }

    // Replaces the stepFrame hook, and with it one the caller may have set, so that a frame the
    // runner steps through it is checked at once. When the director reports that it ran no frame,
    // nothing is checked or counted.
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
        invariants.observe(kind, detail);
        // Only a detail that begins with this call counts. The flag is atomic since a trace event
        // may come from another thread; relaxed order is enough because no other data is passed
        // along with it.
        if (kind == "host" && detail.rfind("callRewardedVideo ", 0) == 0) {
            rewardAsked.store(true, std::memory_order_relaxed);
        }
    }

    void debug(std::string_view tag, std::string_view line) override { previousLog->debug(tag, line); }

    // The line goes to the previous sink first, so the log has it whatever the invariants make of
    // it.
    void warn(std::string_view line) override {
        previousLog->warn(line);
        invariants.warned(line);
    }

    // --- invariants ------------------------------------------------------------

    void violate(std::string message) {
        // Only the first violation is kept, with the director's frame number at that moment. Once
        // the flag is set, line() ignores what it is given and run() leaves its loop.
        if (!violated) {
            violated = true;
            violation = std::move(message);
            violationFrame = eng::director().frameCount();
        }
    }

    void afterFrame() {
        ++framesRun;
        if (std::string broken = invariants.afterFrame(); !broken.empty()) {
            violate(std::move(broken));
        }
    }

    // --- the session -------------------------------------------------------------

    // Runs one script line and keeps it; a "frames" line runs frame by frame
    // and stops at a violation, and is kept as the frames that ran.
    void line(const std::string& text) {
        // From here on the rest of a gesture falls away by itself, so callers such as drag() and
        // aimed() need no check between their lines. A session may therefore end between a "down"
        // and its "up".
        if (violated || scriptFrames >= totalFrames) {
            return;
        }
        // Going through the text, even for a command made here, means that the session runs what a
        // replay of the kept line will parse. The text must hold a command, or at(0) throws.
        const Script s = parser.parse(text, "monkey");
        const Command& cmd = s.commands.at(0);
        if (cmd.op == Op::Frames) {
            // The last frames are cut to the time that is left: with 1800 in all and 1790 done,
            // "frames 30" runs 10 and is kept as "frames 10".
            const std::uint64_t n = std::min<std::uint64_t>(cmd.frames, totalFrames - scriptFrames);
            std::uint64_t ran = 0;
            while (ran < n && !violated) {
                // One frame at a time, so that a violation is seen before the next frame starts
                // and the kept count ends with the frame that broke the rule.
                runner.runFrames(1);
                ++ran;
                ++scriptFrames;
                // Only frames move scriptFrames, one by one, so the middle is met exactly once. A
                // session of fewer than two frames has its middle at 0, which is never met after
                // the increment, and the figure stays 0.
                if (scriptFrames == totalFrames / 2) {
                    middleMemoryKb = residentMemoryKb();
                }
            }
            keep("frames " + std::to_string(ran));
            return;
        }
        // The line is kept after the command has run, so one that throws is not in the session
        // file.
        runner.execute(cmd);
        keep(text);
    }

    void keep(const std::string& text) { std::fprintf(body, "%s\n", text.c_str()); }

    void frames(std::int64_t n) {
        // A "frames" line is written only when there is something to run; a draw of 0 leaves no
        // trace in the session file.
        if (n > 0) {
            line("frames " + std::to_string(n));
        }
    }

    // Moves from a to b in n steps, one frame after each.
    void moves(Point10 a, Point10 b, std::int64_t n) {
        // Starts at 1 because a is where the pointer already is, and at i == n the division is
        // exact, so the last move lands on b. From x 100 to 200 in 3 steps the integer division
        // gives 133, 166 and 200, written as 13.3, 16.6 and 20.0.
        for (std::int64_t i = 1; i <= n; ++i) {
            const Point10 p{a.x + (b.x - a.x) * i / n, a.y + (b.y - a.y) * i / n};
            line("move " + pointText(p));
            frames(1);
        }
    }

    void drag(Point10 a, Point10 b, std::int64_t n) {
        line("down " + pointText(a));
        moves(a, b, n);
        line("up " + pointText(b));
    }

    // Aims at something on the screen that takes touches, as the scene stands now; when there is
    // nothing, it taps anywhere. The picked pointers point into targets, which has to live as long
    // as they are used.
    void aimed() {
        const std::vector<monkey::Target> targets = monkey::touchTargets();
        const monkey::Target* from = monkey::pickTarget(targets, rng);
        if (!from) {
            line("tap " + pointText(monkey::randomPoint(rng)));
            return;
        }
        const Point10 a = monkey::pointIn(from->box, rng);
        // The start point is drawn before this choice and serves both ways, as the place of the
        // tap or as the start of the drag.
        if (rng.chance(75)) {
            line("tap " + pointText(a));
            return;
        }
        // Take something to another target and rub it there a while (the
        // spa's tools work on the face as they are moved over it).
        const monkey::Target* to = monkey::pickTarget(targets, rng);
        // The second pick cannot be null: the first one succeeded on the same list, so its weights
        // do not sum to 0. It may be the same target again.
        const eng::Rect goal = to->box;
        const Point10 b = monkey::pointIn(goal, rng);
        line("down " + pointText(a));
        moves(a, b, rng.range(4, 30));
        Point10 last = b;
        // The number of strokes is drawn once, before the loop. With up to 40 strokes of up to 6
        // moves after an approach of up to 30, the gesture takes at most 270 frames.
        for (std::int64_t i = rng.range(0, 40); i > 0; --i) {
            const Point10 next = monkey::pointIn(goal, rng);
            moves(last, next, rng.range(1, 6));
            last = next;
        }
        line("up " + pointText(last));
    }

    // Takes one turn, then lets some frames pass. Each way through asks for at least one frame,
    // which is what makes the loop in run() end.
    void act() {
        // The exchange clears the request even when the chance then fails, so each request seen
        // here gets one try at an answer. The chance is drawn only if a request was there, and so
        // the game's behaviour also shapes the sequence of draws.
        if (rewardAsked.exchange(false, std::memory_order_relaxed) && rng.chance(85)) {
            frames(rng.range(30, 300)); // watching the video
            line("reward");
            return;
        }
        unsigned sum = 0;
        for (unsigned w : opts.mix.weights) {
            sum += w;
        }
        // Picks a kind in proportion to its weight by walking r down the list. With weights 3, 2
        // and 5, r runs from 0 to 9, and r = 4 passes the first (4 - 3 = 1) and stops at the
        // second, as 1 < 2. A weight of 0 is passed over, and r < sum keeps the walk inside the
        // array.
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
            line("tap " + pointText(monkey::randomPoint(rng)));
            break;
        // The draws one after the other: a call's arguments are evaluated in
        // an order each compiler picks (GCC's x86-64 code took the last one
        // first, clang the first), and the seed must make the same session
        // with every compiler. The order is the one GCC gave the sessions
        // recorded so far.
        case MonkeyAction::Drag: {
            const std::int64_t n = rng.range(2, 40);
            const Point10 to = monkey::randomPoint(rng);
            const Point10 from = monkey::randomPoint(rng);
            drag(from, to, n);
            break;
        }
        case MonkeyAction::Glide: {
            const std::int64_t n = rng.range(1, 20);
            const Point10 to = monkey::randomPoint(rng);
            const Point10 from = monkey::randomPoint(rng);
            moves(from, to, n);
            break;
        }
        case MonkeyAction::Back:
            line("back");
            break;
        case MonkeyAction::Background:
            line("background");
            // Up to 300 frames, five seconds of script time; with 0 the game is brought back at
            // once.
            frames(rng.range(0, 300));
            line("foreground");
            break;
        case MonkeyAction::Reward:
            line("reward");
            break;
        case MonkeyAction::Wait: {
            const int band = static_cast<int>(rng.range(0, 99));
            // Of 100 bands, 70 wait up to a second, 25 from one to ten seconds and 5 from ten
            // seconds to a minute. Only the chosen branch draws.
            frames(band < 70 ? rng.range(1, 60) : band < 95 ? rng.range(60, 600) : rng.range(600, 3600));
            // Waiting is itself the pause, so the pace after the switch is not added.
            return;
        }
        }
        // A person's pace between two actions.
        frames(rng.range(1, 30));
    }

    void writeRepro() {
        // The file is read below through a second handle, which sees only what has left this one's
        // buffer; without the flush the last lines, those nearest the violation, could be missing.
        std::fflush(body);
        std::ifstream in(folder.path() / "session.txt", std::ios::binary);
        std::ofstream out(opts.repro, std::ios::binary | std::ios::trunc);
        char when[64];
        std::snprintf(when, sizeof when, "%.3f s (frame %llu)", frameSeconds(violationFrame),
                      static_cast<unsigned long long>(violationFrame));
        // The parser drops what follows a '#', so the header can stay in the file when it is
        // replayed.
        out << "# A monkey session (seed " << opts.seed << ", mix " << opts.mix.text() << ") that broke an\n"
            << "# invariant at " << when << ": " << violation << "\n"
            << "# Replay: glimmerfall-sim" << opts.replayOptions << " " << opts.repro.filename().string()
            << "\n";
        out << in.rdbuf();
        out.flush();
        // Tested after the flush, so that a write that fails late, on a full disk for example, is
        // reported as well.
        if (!out) {
            throw std::runtime_error("monkey: cannot write the reproduction " + opts.repro.string());
        }
    }

    MonkeyResult run() {
        // Both conditions are needed: a violation ends the session early, and otherwise it lasts
        // until the script time is used up.
        while (!violated && scriptFrames < totalFrames) {
            act();
        }
        if (!violated) {
            runner.finish();
        }
        // Looked at again rather than in an else, because a frame stepped by finish() can still
        // break an invariant.
        if (violated) {
            writeRepro();
        }
        MonkeyResult r;
        r.frames = framesRun;
        r.scriptFrames = scriptFrames;
        r.screens = invariants.screens();
        r.largestNodeCount = invariants.largestNodeCount();
        r.peakMemoryKb = invariants.peakMemoryKb();
        r.middleMemoryKb = middleMemoryKb;
        r.endMemoryKb = residentMemoryKb();
        r.violated = violated;
        r.violation = violation;
        return r;
    }

    // Declared before invariants, whose bounds are computed from it in the constructor's
    // initializer list.
    MonkeyOptions opts;
    TraceWriter& trace;
    monkey::Rng rng;
    monkey::Invariants invariants;
    ScriptParser parser;
    ScriptRunner runner;
    TempDir folder;
    // Owned here: opened in the constructor, written by keep() and closed in the destructor.
    std::FILE* body = nullptr;
    eng::log::Sink* previousLog = nullptr;

    std::uint64_t totalFrames = 0;
    // Counts the frames asked of the runner, while framesRun counts those the director really ran;
    // the session's length goes by this one.
    std::uint64_t scriptFrames = 0;
    std::uint64_t framesRun = 0;
    std::size_t middleMemoryKb = 0;

    std::atomic<bool> rewardAsked{false};

    bool violated = false;
    std::string violation;
    std::uint64_t violationFrame = 0;
};

Monkey::Monkey(MonkeyOptions options, RunnerHooks hooks, TraceWriter& trace, eng::log::Sink& log)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(hooks), trace, log)) {}

// The sink belongs to this Monkey and must be taken out of use before the Monkey is destroyed.
eng::log::Sink* Monkey::logSink() {
    return impl_.get();
}

// The returned function holds a plain pointer to the session, so it too must not be called after
// the Monkey is gone. An event is written to the trace before it is observed.
eng::trace::Sink Monkey::traceSink() {
    return [impl = impl_.get()](std::string_view kind, std::string_view detail) {
        impl->trace.write(kind, detail);
        impl->observe(kind, detail);
    };
}

// Defined here because the unique_ptr needs the complete Impl to delete it.
Monkey::~Monkey() = default;

MonkeyResult Monkey::run() {
    return impl_->run();
}

} // namespace sim
