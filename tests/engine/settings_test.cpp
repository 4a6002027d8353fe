#include "engine/Settings.h"
#include "engine/capture_sinks.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <mutex>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using eng::settings;

namespace {

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Waits up to seconds for child: its exit status, or -1 when it did not end
// by itself (it is killed then) or was ended by a signal. A hang fails the
// test instead of stopping the whole test program.
int waitWithin(int seconds, pid_t child) {
    if (child <= 0) {
        return -1;
    }
    for (int i = 0; i < seconds * 100; ++i) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        ::usleep(10'000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return -1;
}

// Runs body in a child process and waits up to seconds for it.
int statusWithin(int seconds, const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(body());
    }
    return waitWithin(seconds, child);
}

// Runs body(0) ... body(n - 1) in n child processes that start together:
// each waits at a gate that opens once all of them exist. Their exit
// statuses in order, as waitWithin gives them (all within seconds).
std::vector<int> atOnce(int n, int seconds, const std::function<int(int)>& body) {
    int gate[2];
    if (::pipe(gate) != 0) {
        return {};
    }
    std::vector<pid_t> children;
    for (int i = 0; i < n; ++i) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(gate[1]);
            char c = 0;
            while (::read(gate[0], &c, 1) < 0 && errno == EINTR) {
            }
            ::_exit(body(i));
        }
        children.push_back(child);
    }
    ::close(gate[0]);
    ::close(gate[1]); // the last write end: every child's read ends
    std::vector<int> statuses;
    for (const pid_t child : children) {
        statuses.push_back(waitWithin(seconds, child));
    }
    return statuses;
}

// The names in a folder, sorted.
std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string templ = (fs::path(::testing::TempDir()) / "settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        path_ = dir_ / "store.txt";
        settings().close();
    }
    void TearDown() override {
        settings().close();
        fs::remove_all(dir_);
    }
    fs::path corrupt(const char* suffix = ".corrupt") const { return fs::path(path_.string() + suffix); }

    fs::path dir_;
    fs::path path_;
    enginetest::Captured captured_;
    enginetest::CapturedLog& log_ = captured_.log;
};

TEST_F(SettingsTest, ValuesSurviveFlushAndReopen) {
    auto& trace = captured_.trace;
    settings().open(path_);
    EXPECT_TRUE(settings().snapshot().empty());
    EXPECT_FALSE(fs::exists(path_)); // created by the first flush only

    settings().setInt("temp2", 1);
    settings().setInt("low", INT_MIN);
    settings().setInt("high", INT_MAX);
    settings().setBool("makeuplens", false);
    settings().setBool("neckless", true);
    settings().setInt("swap", 7);
    settings().setBool("swap", true); // a write replaces the key's type too
    ASSERT_TRUE(settings().flush());

    const std::string text = readBytes(path_);
    EXPECT_NE(text.find("int temp2 1\n"), std::string::npos);
    EXPECT_NE(text.find("int low -2147483648\n"), std::string::npos);
    EXPECT_NE(text.find("bool makeuplens false\n"), std::string::npos);
    EXPECT_NE(text.find("bool neckless true\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(path_.string() + ".tmp"));

    const auto before = settings().snapshot();
    settings().close();
    EXPECT_EQ(settings().getInt("temp2"), 0);
    settings().open(path_);
    EXPECT_EQ(settings().snapshot(), before);
    EXPECT_EQ(settings().getInt("high"), INT_MAX);
    EXPECT_EQ(settings().getInt("low"), INT_MIN);
    EXPECT_TRUE(settings().getBool("neckless"));
    EXPECT_TRUE(settings().getBool("swap"));
    EXPECT_EQ(settings().getInt("swap"), 0);          // other type reads as default
    EXPECT_FALSE(settings().getBool("temp2"));        // likewise
    EXPECT_EQ(settings().getInt("never-written"), 0); // absent

    const std::vector<std::string> expected = {
        "store temp2 1",       "store low -2147483648", "store high 2147483647", "store makeuplens false",
        "store neckless true", "store swap 7",          "store swap true",       "store-flush",
    };
    EXPECT_EQ(trace.lines(), expected);
    EXPECT_TRUE(log_.warnings().empty());
}

// What a flush writes: the header, sorted key lines, then the end line with
// the key count.
using Values = std::map<std::string, eng::SettingsStore::Value, std::less<>>;
std::string written(const Values& values) {
    return eng::SettingsStore::serialize(values);
}
// The header line alone.
std::string header() {
    const std::string empty = written({});
    return empty.substr(0, empty.find('\n') + 1);
}
const std::string kFirstFormatHeader = "# settings store: \"int KEY VALUE\" or \"bool KEY true|false\"\n";

TEST_F(SettingsTest, FlushEndsTheFileWithTheKeyCount) {
    settings().open(path_);
    settings().setInt("temp2", 1);
    settings().setBool("tail", true);
    ASSERT_TRUE(settings().flush());
    EXPECT_EQ(readBytes(path_), header() + "bool tail true\nint temp2 1\nend 2\n");
}

// A store of the first format (no end line) cannot show a cut at a line end,
// so it is not trusted: kept aside whole with the reason, defaults loaded.
TEST_F(SettingsTest, FirstFormatFileIsKeptAsideWithItsReason) {
    const std::string old = kFirstFormatHeader + "bool makeuplens true\nint temp 1\nint temp2 1\n";
    writeBytes(path_, old);
    settings().open(path_);
    EXPECT_TRUE(settings().snapshot().empty());
    EXPECT_EQ(readBytes(corrupt()), old);
    ASSERT_EQ(log_.warnings().size(), 1u);
    EXPECT_NE(log_.warnings()[0].find("first store format"), std::string::npos) << log_.warnings()[0];
}

TEST_F(SettingsTest, EmptyStoreWritesAFileThatLoads) {
    settings().open(path_);
    ASSERT_TRUE(settings().flush());
    EXPECT_FALSE(readBytes(path_).empty());
    settings().open(path_);
    EXPECT_TRUE(settings().snapshot().empty());
    EXPECT_FALSE(fs::exists(corrupt()));
    EXPECT_TRUE(log_.warnings().empty());
}

TEST_F(SettingsTest, KeysWithBlanksOrControlsAreRefused) {
    auto& trace = captured_.trace;
    settings().open(path_);
    for (const std::string_view key :
         {std::string_view(""), std::string_view("a b"), std::string_view("a\tb"), std::string_view("a\nb"),
          std::string_view("a\0b", 3)}) {
        settings().setInt(key, 1);
        settings().setBool(key, true);
    }
    EXPECT_TRUE(settings().snapshot().empty());
    EXPECT_TRUE(trace.lines().empty());
    EXPECT_EQ(log_.warnings().size(), 10u);
}

TEST_F(SettingsTest, FlushWithoutAFileKeepsValuesAndReportsNotSaved) {
    auto& trace = captured_.trace;
    settings().setInt("temp", 1);
    EXPECT_FALSE(settings().flush());
    EXPECT_EQ(settings().getInt("temp"), 1);
    EXPECT_EQ(trace.lines(), (std::vector<std::string>{"store temp 1", "store-flush"}));
    EXPECT_TRUE(log_.warnings().empty());
}

TEST_F(SettingsTest, FlushIntoAMissingFolderFailsWithOneWarning) {
    settings().open(dir_ / "no-such-folder" / "store.txt");
    settings().setInt("temp", 1);
    EXPECT_FALSE(settings().flush());
    EXPECT_EQ(log_.warnings().size(), 1u);
    EXPECT_EQ(settings().getInt("temp"), 1);
}

TEST_F(SettingsTest, LeftoverTemporaryFileIsIgnoredAndReplaced) {
    settings().open(path_);
    settings().setInt("temp", 1);
    ASSERT_TRUE(settings().flush());
    settings().close();
    writeBytes(path_.string() + ".tmp", "int te"); // a flush cut short by a crash
    settings().open(path_);
    EXPECT_EQ(settings().getInt("temp"), 1);
    settings().setInt("temp2", 1);
    ASSERT_TRUE(settings().flush());
    settings().open(path_);
    EXPECT_EQ(settings().getInt("temp2"), 1);
    EXPECT_TRUE(log_.warnings().empty());
}

struct Damaged {
    const char* name;
    std::string bytes;
};

// The case's name and the end of its bytes (where the damage is), escaped,
// for the test list and failure messages.
void PrintTo(const Damaged& d, std::ostream* os) {
    constexpr std::size_t kShown = 40;
    const bool cut = d.bytes.size() > kShown;
    *os << d.name << " (" << d.bytes.size() << " bytes, " << (cut ? "ending " : "") << "\"";
    for (const unsigned char c : d.bytes.substr(cut ? d.bytes.size() - kShown : 0)) {
        if (c == '\n') {
            *os << "\\n";
        } else if (c == '\\' || c == '"') {
            *os << '\\' << c;
        } else if (c >= 0x20 && c < 0x7f) {
            *os << c;
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            *os << "\\x" << kHex[c >> 4] << kHex[c & 15];
        }
    }
    *os << "\")";
}

class DamagedFileTest : public SettingsTest, public ::testing::WithParamInterface<Damaged> {};

TEST_P(DamagedFileTest, GivesEmptyStoreKeepsBytesAsideAndWarnsOnce) {
    const std::string& bytes = GetParam().bytes;
    writeBytes(path_, bytes);
    settings().open(path_);
    EXPECT_TRUE(settings().snapshot().empty());
    EXPECT_FALSE(fs::exists(path_));
    ASSERT_TRUE(fs::exists(corrupt()));
    EXPECT_EQ(readBytes(corrupt()), bytes);
    ASSERT_EQ(log_.warnings().size(), 1u);
    EXPECT_NE(log_.warnings()[0].find(path_.string()), std::string::npos);

    // The store goes on working and saves a fresh file.
    settings().setInt("temp", 1);
    ASSERT_TRUE(settings().flush());
    settings().open(path_);
    EXPECT_EQ(settings().getInt("temp"), 1);
    EXPECT_EQ(log_.warnings().size(), 1u);
}

// A valid line before the damage: all of it is dropped.
const std::string kGood = header() + "int temp 1\n";
// A whole file of two keys, cut after its first key line: nothing in the
// rest shows the cut but the missing end line.
const std::string kTwoKeys = written({{"temp", 1}, {"temp2", 1}});

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFileTest,
    ::testing::Values(Damaged{"empty", ""}, Damaged{"end_count_wrong", kGood + "end 2\n"},
                      Damaged{"end_count_not_plain", kGood + "end 01\n"},
                      Damaged{"text_after_end", kGood + "end 1\nint temp2 1\n"},
                      Damaged{"end_in_first_format", kFirstFormatHeader + "int temp 1\nend 1\n"},
                      Damaged{"no_header", "int temp 1\nend 1\n"},
                      Damaged{"missing_value", kGood + "int temp2\nend 2\n"},
                      Damaged{"missing_key", kGood + "bool\nend 2\n"},
                      Damaged{"binary", kGood + std::string("\x7f"
                                                            "ELF\x02\x01\x00\x00\xff\xfe\n",
                                                            11)},
                      Damaged{"bad_int", kGood + "int temp2 one\nend 2\n"},
                      Damaged{"int_overflow", kGood + "int temp2 99999999999\nend 2\n"},
                      Damaged{"int_trailing", kGood + "int temp2 12x\nend 2\n"},
                      Damaged{"int_leading_zero", kGood + "int temp2 012\nend 2\n"},
                      Damaged{"int_minus_zero", kGood + "int temp2 -0\nend 2\n"},
                      Damaged{"bad_bool", kGood + "bool tail yes\nend 2\n"},
                      Damaged{"unknown_type", kGood + "float scale 0.5\nend 2\n"},
                      Damaged{"duplicate_key", kGood + "bool temp true\nend 2\n"},
                      Damaged{"keys_out_of_order", kGood + "int tea 1\nend 2\n"},
                      Damaged{"key_with_blank", kGood + "bool makeup lens true\nend 2\n"},
                      Damaged{"double_space", kGood + "int  temp2 1\nend 2\n"},
                      Damaged{"tab", kGood + "int temp2\t1\nend 2\n"},
                      Damaged{"trailing_blank", kGood + "int temp2 1 \nend 2\n"},
                      Damaged{"comment_line", kGood + "# by hand\nend 1\n"},
                      Damaged{"blank_line", kGood + "\nend 1\n"},
                      Damaged{"carriage_return", kGood + "int temp2 1\r\nend 2\n"}),
    [](const ::testing::TestParamInfo<Damaged>& info) { return std::string(info.param.name); });

// A file cut short: a write that never finished, or a file system that lost
// the file's tail.
struct Cut {
    const char* name;
    std::string bytes;
    Values kept; // the keys of its whole lines before the cut
};

void PrintTo(const Cut& c, std::ostream* os) {
    PrintTo(Damaged{c.name, c.bytes}, os);
}

// The keys a first launch writes.
Values firstLaunchKeys() {
    Values v{{"temp2", 1}, {"temp", 1}};
    for (const char* k : {"makeuplens", "makeuplash", "makeupshadow", "makeupeyebrow", "makeuphair",
                          "makeuplips", "makeupblush", "makeupearing", "makeupneckless", "dress", "hair",
                          "braclate", "earing", "neckless", "prop", "tail"}) {
        v[k] = false;
    }
    return v;
}

// The file of all, cut five bytes into its key line n (from 1).
Cut cutInsideKeyLine(const char* name, const Values& all, std::size_t n) {
    const std::string text = written(all);
    std::size_t at = header().size();
    Values kept;
    auto it = all.begin();
    for (std::size_t i = 1; i < n; ++i, ++it) {
        at = text.find('\n', at) + 1;
        kept.insert(*it);
    }
    return {name, text.substr(0, at + 5), kept};
}

class CutFileTest : public SettingsTest, public ::testing::WithParamInterface<Cut> {};

// Kept aside whole like any damaged file, but the whole lines before the cut
// are loaded, and the warning says how many.
TEST_P(CutFileTest, KeepsBytesAsideAndLoadsTheWholeLinesBeforeTheCut) {
    const Cut& c = GetParam();
    writeBytes(path_, c.bytes);
    settings().open(path_);
    EXPECT_EQ(settings().snapshot(), c.kept);
    // What was kept is saved back at once, in a whole file.
    if (c.kept.empty()) {
        EXPECT_FALSE(fs::exists(path_));
    } else {
        EXPECT_EQ(readBytes(path_), written(c.kept));
    }
    EXPECT_EQ(readBytes(corrupt()), c.bytes);
    ASSERT_EQ(log_.warnings().size(), 1u);
    const std::string warning = log_.warnings()[0];
    EXPECT_NE(warning.find(path_.string() + " is cut short"), std::string::npos) << warning;
    const std::string count = c.kept.empty()
                                  ? std::string("no key before the cut, starting empty")
                                  : std::to_string(c.kept.size()) + (c.kept.size() == 1 ? " key" : " keys") +
                                        " before the cut loaded";
    EXPECT_NE(warning.find(count), std::string::npos) << warning;

    // The text on its own: not whole, the same keys; the strict read keeps
    // nothing of it.
    Values out;
    std::string error;
    EXPECT_EQ(eng::SettingsStore::parseUpToCut(c.bytes, out, error), eng::SettingsStore::Parsed::Cut);
    EXPECT_EQ(out, c.kept);
    EXPECT_FALSE(eng::SettingsStore::parse(c.bytes, out, error));
    EXPECT_TRUE(out.empty());

    // What was kept is saved with the next flush, in a whole file.
    settings().setInt("zz_after", 1);
    ASSERT_TRUE(settings().flush());
    settings().open(path_);
    Values expected = c.kept;
    expected["zz_after"] = 1;
    EXPECT_EQ(settings().snapshot(), expected);
    EXPECT_EQ(log_.warnings().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CutFileTest,
    ::testing::Values(
        Cut{"cut_inside_the_header", header().substr(0, 20), {}}, Cut{"cut_header_only", header(), {}},
        Cut{"cut_inside_number", kGood + "int temp2 12", {{"temp", 1}}},
        Cut{"cut_inside_key", kGood + "bool neck", {{"temp", 1}}},
        Cut{"cut_before_a_newline", kGood + "int temp2 1", {{"temp", 1}}},
        Cut{"cut_at_a_line_end", kTwoKeys.substr(0, kGood.size()), {{"temp", 1}}},
        Cut{"cut_before_the_end_line",
            kTwoKeys.substr(0, kTwoKeys.rfind("end")),
            {{"temp", 1}, {"temp2", 1}}},
        Cut{"cut_inside_the_end_line", kTwoKeys.substr(0, kTwoKeys.size() - 1), {{"temp", 1}, {"temp2", 1}}},
        Cut{"zero_filled_tail", kGood + std::string(16, '\0'), {{"temp", 1}}},
        cutInsideKeyLine("cut_inside_a_first_launch_store", firstLaunchKeys(), 10)),
    [](const ::testing::TestParamInfo<Cut>& info) { return std::string(info.param.name); });

// A cut file that cannot be moved aside still gives its keys, in memory only.
TEST_F(SettingsTest, CutFileThatCannotBeMovedAsideLoadsItsKeysAndSavesNothing) {
    const std::string cut = kGood + "int temp2 1";
    writeBytes(path_, cut);
    writeBytes(corrupt(), "old");
    for (int n = 1; n <= 1001; ++n) {
        writeBytes(corrupt((".corrupt." + std::to_string(n)).c_str()), "old");
    }
    settings().open(path_);
    ASSERT_EQ(log_.warnings().size(), 1u);
    const std::string warning = log_.warnings()[0];
    for (const char* part :
         {"is cut short", "cannot be moved aside", "1 key before the cut loaded", "nothing will be saved"}) {
        EXPECT_NE(warning.find(part), std::string::npos) << part << " in " << warning;
    }
    EXPECT_EQ(settings().snapshot(), (Values{{"temp", 1}}));
    EXPECT_FALSE(settings().flush());
    EXPECT_EQ(readBytes(path_), cut);
}

// A huge bad value is named by a short prefix and its length, never echoed
// whole.
TEST_F(SettingsTest, WarningQuotesOnlyAPrefixOfBadText) {
    const std::string huge(1 << 20, '7');
    writeBytes(path_, kGood + "int temp2 " + huge + "x\nend 2\n");
    settings().open(path_);
    ASSERT_EQ(log_.warnings().size(), 1u);
    const std::string warning = log_.warnings()[0];
    EXPECT_LT(warning.size(), 600u) << warning.substr(0, 600);
    EXPECT_NE(warning.find(std::to_string(huge.size() + 1) + " bytes"), std::string::npos) << warning;
    EXPECT_NE(warning.find("bad integer \"7777"), std::string::npos) << warning;
}

// Whatever sits at the path, the open neither blocks nor reads without end.
// What is not a store's file is refused: one warning names it, it is never
// renamed, moved or written, nothing is made beside it, and the store saves
// nothing (keep() says so). At a path the user named that is anything but a
// store; at the program's own path a device or a FIFO, while a file or a
// folder there can only be a damaged store and is kept aside as one.
TEST_F(SettingsTest, WhatIsNotAStoreIsRefusedAndLeftAsItIs) {
    using From = eng::SettingsStore::PathFrom;
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
        bool refusedAtTheProgramsPath;
    };
    const std::vector<Case> cases = {
        {"text_file", [](const fs::path& p) { writeBytes(p, "# Glimmerfall\n\nA game.\n"); },
         "no settings-store header: it begins '# Glimmerfall'", false},
        {"binary_file",
         [](const fs::path& p) {
             writeBytes(p, std::string("\x7f"
                                       "ELF\x02\x01\x00\xff",
                                       8));
         },
         "no settings-store header", false},
        {"lines_without_header", [](const fs::path& p) { writeBytes(p, "int temp 1\nend 1\n"); },
         "no settings-store header", false},
        {"huge_foreign_file", [](const fs::path& p) { fs::resize_file((writeBytes(p, "x"), p), 64u << 20); },
         "bytes, more than", false},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "a folder", false},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "a FIFO", true},
        {"link_to_dev_null", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
         "a character device", true},
        {"link_to_dev_zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "a character device", true},
    };
    for (const From from : {From::User, From::Program}) {
        for (const Case& c : cases) {
            const bool refused = from == From::User || c.refusedAtTheProgramsPath;
            SCOPED_TRACE(std::string(c.name) +
                         (from == From::User ? " at a path the user named" : " at the program's path"));
            const fs::path folder =
                dir_ / (std::string(c.name) + (from == From::User ? "-user" : "-program"));
            fs::create_directory(folder);
            const fs::path path = folder / "store.txt";
            c.make(path);
            const auto type = fs::symlink_status(path).type();
            const std::string bytes =
                fs::is_regular_file(fs::symlink_status(path)) && fs::file_size(path) < 100 ? readBytes(path)
                                                                                           : std::string();
            // Checked in the child, which captured the warning.
            const int status = statusWithin(10, [&] {
                settings().open(path, eng::SettingsStore::kLockWait, from);
                settings().setBool("neckless", true);
                const bool flushed = settings().flush();
                std::string why;
                const bool kept = settings().keep(why);
                settings().close();
                const auto w = log_.warnings();
                if (!refused) {
                    return w.size() == 1 && contains(w[0], "kept as") && flushed && kept ? 0 : 3;
                }
                if (w.size() != 1 || !contains(w[0], path.string() + " refused") ||
                    !contains(w[0], c.reason) || !contains(w[0], "nothing will be saved")) {
                    std::fprintf(stderr, "%s\n", w.empty() ? "no warning" : w[0].c_str());
                    return 1;
                }
                return !flushed && !kept && contains(why, "not a settings store") ? 0 : 2;
            });
            ASSERT_NE(status, -1) << "open blocked or read without end";
            EXPECT_EQ(status, 0) << (refused ? "not refused with one warning naming it and the reason"
                                             : "not kept aside as a damaged store");
            if (!refused) {
                EXPECT_EQ(fs::symlink_status(path.string() + ".corrupt").type(), type);
                EXPECT_TRUE(fs::is_regular_file(path)); // the new store
                continue;
            }
            EXPECT_EQ(fs::symlink_status(path).type(), type);
            if (!bytes.empty()) {
                EXPECT_EQ(readBytes(path), bytes);
            }
            EXPECT_EQ(namesIn(folder), std::vector<std::string>{"store.txt"});
        }
    }
    EXPECT_FALSE(fs::exists("/dev/null.lock"));
    EXPECT_FALSE(fs::exists("/dev/null.corrupt"));

    // A store's own file, too large: damaged, kept aside, a new store saved.
    fs::resize_file((writeBytes(path_, kGood), path_), 64u << 20);
    settings().open(path_);
    ASSERT_EQ(log_.warnings().size(), 1u);
    EXPECT_TRUE(contains(log_.warnings()[0], "bytes, more than")) << log_.warnings()[0];
    EXPECT_EQ(fs::file_size(corrupt()), 64u << 20);
    settings().setInt("temp", 1);
    EXPECT_TRUE(settings().flush());
}

// When no PATH.corrupt name can be looked up, or none is free, the search
// ends and the store runs from memory, saving nothing over the only copy.
TEST_F(SettingsTest, DamagedFileThatCannotBeMovedAsideLeavesTheSearchAndRunsFromMemory) {
    struct Case {
        const char* name;
        fs::path store;
        std::function<void(const fs::path&)> prepare;
        const char* reason;
    };
    const std::vector<Case> cases = {
        // The store's own name fits, its kept-aside name is too long.
        {"name_too_long", dir_ / std::string(250, 'n'), [](const fs::path&) {}, "cannot look up"},
        {"no_free_name", path_,
         [](const fs::path& p) {
             writeBytes(p.string() + ".corrupt", "old");
             for (int n = 1; n <= 1001; ++n) {
                 writeBytes(p.string() + ".corrupt." + std::to_string(n), "old");
             }
         },
         "no free name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string damaged = header() + "damaged\n";
        writeBytes(c.store, damaged);
        c.prepare(c.store);
        ASSERT_EQ(statusWithin(10, [&] { return settings().open(c.store), 0; }), 0)
            << "the search for a free name does not end";
        const auto before = log_.warnings().size();
        settings().open(c.store);
        ASSERT_EQ(log_.warnings().size(), before + 1);
        EXPECT_NE(log_.warnings().back().find(c.reason), std::string::npos) << log_.warnings().back();
        EXPECT_NE(log_.warnings().back().find("nothing will be saved"), std::string::npos);
        settings().setInt("temp", 1);
        EXPECT_FALSE(settings().flush());
        EXPECT_EQ(settings().getInt("temp"), 1);
        EXPECT_EQ(readBytes(c.store), damaged);
        settings().close();
    }
}

TEST_F(SettingsTest, UnreadableFileIsKeptAsideToo) {
    fs::create_directory(path_); // opens, but cannot be read as a file
    settings().open(path_);
    EXPECT_TRUE(settings().snapshot().empty());
    EXPECT_TRUE(fs::is_directory(corrupt()));
    EXPECT_EQ(log_.warnings().size(), 1u);
}

TEST_F(SettingsTest, EarlierDamagedCopyIsNotOverwritten) {
    writeBytes(corrupt(), "first");
    writeBytes(path_, header() + "second\n");
    settings().open(path_);
    EXPECT_EQ(readBytes(corrupt()), "first");
    EXPECT_EQ(readBytes(corrupt(".corrupt.1")), header() + "second\n");
    EXPECT_EQ(log_.warnings().size(), 1u);
}

TEST(SettingsFormat, SerializeAndParseAgree) {
    const std::map<std::string, eng::SettingsStore::Value, std::less<>> values = {
        {"a", 0}, {"b", -5}, {"c", true}, {"d", false}, {"e", INT_MAX}};
    std::map<std::string, eng::SettingsStore::Value, std::less<>> back;
    std::string error;
    ASSERT_TRUE(eng::SettingsStore::parse(eng::SettingsStore::serialize(values), back, error)) << error;
    EXPECT_EQ(back, values);
    EXPECT_FALSE(eng::SettingsStore::parse("bool a maybe\n", back, error));
    EXPECT_TRUE(back.empty());
    EXPECT_NE(error.find("line 1"), std::string::npos);
}

// The rewarded-video callback writes and flushes on the host's thread while
// the main loop reads every frame and writes now and then itself.
using SettingsThreads = SettingsTest;
TEST_F(SettingsThreads, ConcurrentWritersAndReadersAgree) {
    auto& trace = captured_.trace;
    settings().open(path_);
    constexpr int kRounds = 200;
    std::atomic<bool> done{false};
    std::thread host([&] {
        for (int i = 1; i <= kRounds; ++i) {
            settings().setBool("unlock" + std::to_string(i % 16), i % 2 == 0);
            settings().setInt("count", i);
            settings().flush();
        }
        done = true;
    });
    int lastCount = 0;
    int frame = 0;
    while (!done) {
        const int count = settings().getInt("count");
        EXPECT_GE(count, lastCount);
        lastCount = count;
        (void)settings().getBool("unlock3");
        (void)settings().snapshot();
        if (++frame % 50 == 0) {
            settings().setInt("frame", frame);
            settings().flush();
        }
    }
    host.join();
    settings().flush();
    const auto final = settings().snapshot();
    EXPECT_EQ(settings().getInt("count"), kRounds);
    settings().open(path_);
    EXPECT_EQ(settings().snapshot(), final);

    const auto lines = trace.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("store count "); }),
              kRounds);
    EXPECT_EQ(lines.back(), "store-flush");
    EXPECT_TRUE(log_.warnings().empty());
}

// State number n of the child's store: "n" = n and keys k0..k(min(n, K-1)),
// all equal to n. Any mix of two states, or a cut file, breaks this.
constexpr int kKeys = 300;

// How the child writes its states: a flush after each (as the host's
// callback does), or each key flushed as it is written inside a frame, the
// whole state durable at the frame's end (as the game's frames do).
enum class Writes { FlushEach, Frames };

[[noreturn]] void writeForever(const fs::path& path, Writes how) {
    settings().close();
    settings().open(path);
    const bool frames = how == Writes::Frames;
    for (int n = settings().getInt("n") + 1;; ++n) {
        if (frames) {
            settings().beginBatch();
        }
        settings().setInt("n", n);
        for (int j = 0; j <= std::min(n, kKeys - 1); ++j) {
            settings().setInt("k" + std::to_string(j), n);
            if (frames) {
                settings().flush();
            }
        }
        if (!(frames ? settings().commit() : settings().flush())) {
            ::_exit(3);
        }
    }
}

::testing::AssertionResult
isWholeState(const std::map<std::string, eng::SettingsStore::Value, std::less<>>& v) {
    const auto n = v.find("n");
    if (n == v.end() || !std::holds_alternative<int>(n->second)) {
        return ::testing::AssertionFailure() << "no n among " << v.size() << " keys";
    }
    const int state = std::get<int>(n->second);
    const int keys = std::min(state, kKeys - 1) + 1;
    if (v.size() != static_cast<std::size_t>(keys) + 1) {
        return ::testing::AssertionFailure() << "state " << state << " has " << v.size() << " keys";
    }
    for (int j = 0; j < keys; ++j) {
        const auto k = v.find("k" + std::to_string(j));
        if (k == v.end() || k->second != eng::SettingsStore::Value(state)) {
            return ::testing::AssertionFailure() << "state " << state << ": k" << j << " wrong";
        }
    }
    return ::testing::AssertionSuccess();
}

// Kills a writer at random moments: the file it leaves is always a whole
// state, never older than one seen before; the next open removes the
// temporary file the writer may have left, and the next close the lock
// file, so nothing but the store stays in the folder.
void killWhileWriting(const fs::path& dir, const fs::path& path, Writes how,
                      const enginetest::CapturedLog& log) {
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    int lastState = 0;
    for (int round = 0; round < 200; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            writeForever(path, how);
        }
        ::usleep(static_cast<useconds_t>(delayMicros(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "child ended by itself: " << status;

        settings().open(path);
        const auto values = settings().snapshot();
        if (fs::exists(path)) {
            ASSERT_TRUE(isWholeState(values)) << "round " << round;
            const int state = settings().getInt("n");
            ASSERT_GE(state, lastState) << "round " << round; // a finished flush is never undone
            lastState = state;
        } else {
            ASSERT_TRUE(values.empty());
            ASSERT_EQ(lastState, 0);
        }
        ASSERT_TRUE(log.warnings().empty()) << log.warnings()[0];
        ASSERT_FALSE(fs::exists(path.string() + ".corrupt"));
        ASSERT_FALSE(fs::exists(path.string() + ".tmp." + std::to_string(child))) << "round " << round;
        settings().close();
        const std::vector<std::string> left = namesIn(dir);
        ASSERT_TRUE(left.empty() || left == std::vector<std::string>{path.filename().string()})
            << "round " << round << ": " << left.size() << " files, the first " << left[0];
    }
    EXPECT_GT(lastState, 0) << "no flush ever finished";
}

TEST_F(SettingsTest, KilledWhileFlushingLeavesOldOrNewFile) {
    killWhileWriting(dir_, path_, Writes::FlushEach, log_);
}

TEST_F(SettingsTest, KilledWhileFlushingFramesLeavesOldOrNewFile) {
    killWhileWriting(dir_, path_, Writes::Frames, log_);
}

// ---- frames: a frame's flushes reach the disk together ----------------------

TEST_F(SettingsTest, FlushesOfABatchReachTheDiskTogetherAtItsEnd) {
    auto& trace = captured_.trace;
    settings().open(path_);
    settings().setInt("temp2", 1);
    ASSERT_TRUE(settings().flush()); // outside a batch: at once
    const std::string before = readBytes(path_);
    EXPECT_EQ(before, written({{"temp2", 1}}));
    const std::uint64_t writes = settings().fileWrites();

    settings().beginBatch();
    settings().setInt("temp", 1);
    EXPECT_TRUE(settings().flush());
    settings().setBool("tail", false);
    EXPECT_TRUE(settings().flush());
    EXPECT_EQ(readBytes(path_), before);
    EXPECT_EQ(settings().fileWrites(), writes);
    EXPECT_TRUE(settings().commit());
    EXPECT_EQ(settings().fileWrites(), writes + 1);
    EXPECT_EQ(readBytes(path_), written({{"temp2", 1}, {"temp", 1}, {"tail", false}}));

    // A batch without a flush writes nothing; after a batch, flushes are
    // durable at once again.
    settings().beginBatch();
    settings().setInt("unflushed", 1);
    EXPECT_TRUE(settings().commit());
    EXPECT_EQ(settings().fileWrites(), writes + 1);
    ASSERT_TRUE(settings().flush());
    EXPECT_EQ(settings().fileWrites(), writes + 2);
    EXPECT_EQ(settings().getInt("unflushed"), 1);

    // A batch nobody committed (the launch's) is written when the next begins.
    settings().beginBatch();
    settings().setInt("launch", 1);
    settings().flush();
    settings().beginBatch();
    EXPECT_EQ(settings().fileWrites(), writes + 3);
    EXPECT_NE(readBytes(path_).find("int launch 1\n"), std::string::npos);
    EXPECT_TRUE(settings().commit());
    EXPECT_EQ(settings().fileWrites(), writes + 3);

    // Closing the store (the program's end) writes what a batch still waits for.
    settings().beginBatch();
    settings().setInt("last", 1);
    settings().flush();
    settings().close();
    EXPECT_EQ(settings().fileWrites(), writes + 4);
    settings().open(path_);
    EXPECT_EQ(settings().getInt("last"), 1);

    // The trace shows every write and every flush as they were asked for.
    const auto lines = trace.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "store-flush"), 6);
    EXPECT_TRUE(log_.warnings().empty());
}

// The host's callback flushes on its own thread while the main thread is
// inside a frame: that flush is durable at once, with everything written
// so far, and the frame's own flushes still reach the disk at its end.
TEST_F(SettingsThreads, HostThreadFlushIsDurableAtOnceWhileAFrameWaits) {
    settings().open(path_);
    ASSERT_TRUE(settings().flush());
    const auto onDisk = [&] {
        Values v;
        std::string error;
        EXPECT_TRUE(eng::SettingsStore::parse(readBytes(path_), v, error)) << error;
        return v;
    };
    constexpr int kRounds = 50;
    std::mutex m;
    std::condition_variable cv;
    int hostTurn = 0; // the round whose reward the host may deliver
    int doneTurn = 0; // the last round the host has delivered
    std::atomic<int> wrong{0};
    std::thread host([&] {
        for (int i = 1; i <= kRounds; ++i) {
            {
                std::unique_lock lock(m);
                cv.wait(lock, [&] { return hostTurn == i; });
            }
            settings().setInt("reward", i);
            if (!settings().flush()) {
                ++wrong;
            }
            const Values v = onDisk();
            if (v.at("reward") != eng::SettingsStore::Value(i) ||
                v.at("frame") != eng::SettingsStore::Value(i)) {
                ++wrong;
            }
            std::lock_guard lock(m);
            doneTurn = i;
            cv.notify_all();
        }
    });
    for (int i = 1; i <= kRounds; ++i) {
        settings().beginBatch();
        settings().setInt("frame", i);
        ASSERT_TRUE(settings().flush());
        EXPECT_NE(onDisk()["frame"], eng::SettingsStore::Value(i)); // waits for the frame's end
        {
            std::unique_lock lock(m);
            hostTurn = i;
            cv.notify_all();
            cv.wait(lock, [&] { return doneTurn == i; });
        }
        settings().setInt("late", i);
        ASSERT_TRUE(settings().flush());
        EXPECT_NE(onDisk()["late"], eng::SettingsStore::Value(i));
        ASSERT_TRUE(settings().commit());
        EXPECT_EQ(onDisk(), settings().snapshot());
    }
    host.join();
    EXPECT_EQ(wrong.load(), 0);

    // Free running: the host writes and flushes while frames come and go.
    std::atomic<bool> done{false};
    std::thread freeHost([&] {
        for (int i = 1; i <= 200; ++i) {
            settings().setInt("count", i);
            settings().flush();
        }
        done = true;
    });
    for (int frame = 1; !done; ++frame) {
        settings().beginBatch();
        settings().setInt("frame", frame);
        settings().flush();
        (void)settings().getInt("count");
        settings().commit();
    }
    freeHost.join();
    EXPECT_EQ(onDisk(), settings().snapshot());
    EXPECT_EQ(onDisk().at("count"), eng::SettingsStore::Value(200));
    EXPECT_TRUE(log_.warnings().empty());
}

// ---- two processes on one store ---------------------------------------------

// Processes that start together on one store, many rounds, as players,
// runners or tabs on one installation: each launches as a first run would
// (every flag of the round false), earns a flag of its own over a few
// flushes and writes a number everyone writes. Every flag any of them earned
// survives, every file is whole, and nothing is left beside the store; the
// shared number is the last writer's.
TEST_F(SettingsTest, ProcessesStartedAtOnceKeepEveryFlagAnyOfThemMade) {
    constexpr int kRounds = 20;
    constexpr int kProcesses = 6;
    std::vector<std::string> earned;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const auto key = [&](int i) { return "r" + std::to_string(round) + "p" + std::to_string(i); };
        const std::vector<int> statuses = atOnce(kProcesses, 60, [&](int i) {
            settings().open(path_);
            for (int j = 0; j < kProcesses; ++j) {
                if (!settings().getBool(key(j))) {
                    settings().setBool(key(j), false);
                }
            }
            int saves = settings().flush() ? 1 : 0;
            ::usleep(static_cast<useconds_t>(1000 * ((i * 7 + round) % 5)));
            for (int k = 0; k < 3; ++k) {
                settings().setInt("last", i * 10 + k);
                if (k == 1) {
                    settings().setBool(key(i), true);
                }
                saves += settings().flush() ? 1 : 0;
            }
            settings().close();
            return saves == 4 && log_.warnings().empty() ? 0 : 1;
        });
        ASSERT_EQ(statuses, std::vector<int>(kProcesses, 0));
        for (int i = 0; i < kProcesses; ++i) {
            earned.push_back(key(i));
        }
        settings().open(path_);
        ASSERT_TRUE(log_.warnings().empty()) << log_.warnings()[0];
        for (const std::string& k : earned) {
            ASSERT_TRUE(settings().getBool(k)) << k << " lost";
        }
        const int last = settings().getInt("last");
        EXPECT_TRUE(last % 10 == 2 && last / 10 < kProcesses) << last;
        settings().close();
        ASSERT_EQ(namesIn(dir_), std::vector<std::string>{"store.txt"});
    }
}

// A process that keeps the store open for long (a player left running) keeps
// no other process out: a second one, started meanwhile, saves at once, and
// what each made is in the file and in the other's keys after its next write.
TEST_F(SettingsTest, AProcessThatKeepsTheStoreOpenKeepsNoOtherOut) {
    settings().open(path_);
    settings().setBool("neckless", true);
    settings().setInt("set_language", 2);
    ASSERT_TRUE(settings().flush());
    const int status = statusWithin(20, [&] {
        settings().open(path_, std::chrono::milliseconds(50));
        if (!log_.warnings().empty() || !settings().getBool("neckless") || settings().path() != path_) {
            return 1;
        }
        settings().setBool("tail", true);
        settings().setInt("set_language", 5);
        const bool flushed = settings().flush();
        settings().close();
        return flushed ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(settings().getBool("tail")); // not read yet
    settings().setBool("braclate", true);
    ASSERT_TRUE(settings().flush());
    EXPECT_TRUE(settings().getBool("tail"));         // the other's, taken in by the write
    EXPECT_EQ(settings().getInt("set_language"), 5); // changed there, not here
    const Values expected{{"braclate", true}, {"neckless", true}, {"set_language", 5}, {"tail", true}};
    EXPECT_EQ(settings().snapshot(), expected);
    EXPECT_EQ(readBytes(path_), written(expected));
    EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"store.txt"});
    EXPECT_TRUE(log_.warnings().empty());
}

// Booleans are one-way flags: a true of either writer stays true, unless
// this process saw it true and set it false since (a reset it means); other
// keys are the last writer's when both changed them, the file's when only
// the other did.
TEST(SettingsMerge, AFlagAnyWriterMadeTrueStaysTrue) {
    const enginetest::Captured captured; // the store is a runtime's
    struct Case {
        const char* name;
        Values base, ours, theirs, out;
    };
    const std::vector<Case> cases = {
        {"theirs_unlock_over_our_first_run", {}, {{"tail", false}}, {{"tail", true}}, {{"tail", true}}},
        {"our_unlock_over_their_first_run", {}, {{"tail", true}}, {{"tail", false}}, {{"tail", true}}},
        {"our_reset_of_a_flag_we_saw",
         {{"tail", true}},
         {{"tail", false}},
         {{"tail", true}},
         {{"tail", false}}},
        {"our_unlock_over_a_stale_false_of_theirs",
         {{"tail", true}},
         {{"tail", true}},
         {{"tail", false}},
         {{"tail", true}}},
        {"their_false_over_our_unchanged_false",
         {{"tail", false}},
         {{"tail", false}},
         {{"tail", false}},
         {{"tail", false}}},
        {"their_key_we_never_had", {}, {{"a", 1}}, {{"a", 1}, {"b", 2}}, {{"a", 1}, {"b", 2}}},
        {"their_change_of_a_key_we_did_not_change", {{"n", 1}}, {{"n", 1}}, {{"n", 2}}, {{"n", 2}}},
        {"both_changed_last_writer_wins", {{"n", 1}}, {{"n", 3}}, {{"n", 2}}, {{"n", 3}}},
        {"file_gone", {{"n", 1}}, {{"n", 1}, {"tail", true}}, {}, {{"n", 1}, {"tail", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = fs::path(::testing::TempDir()) / ("merge-" + std::string(c.name));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path path = dir / "store.txt";
        writeBytes(path, written(c.base));
        settings().open(path);
        for (const auto& [key, value] : c.ours) {
            std::visit(
                [&, k = key](auto v) {
                    if constexpr (std::is_same_v<decltype(v), bool>) {
                        settings().setBool(k, v);
                    } else {
                        settings().setInt(k, v);
                    }
                },
                value);
        }
        if (c.theirs.empty()) {
            fs::remove(path);
        } else {
            writeBytes(path, written(c.theirs));
        }
        ASSERT_TRUE(settings().flush());
        EXPECT_EQ(readBytes(path), written(c.out));
        EXPECT_EQ(settings().snapshot(), c.out);
        settings().close();
        fs::remove_all(dir);
    }
}

// A write that fails (here the disk is full for this process: its files may
// not grow past a few bytes) stays due: the flush reports the failure, keep()
// names it, and the next flush, or the close at the end, writes it once the
// space is back. A failure is never reported as saved.
TEST_F(SettingsTest, AFailedWriteStaysDueUntilItIsMade) {
    const auto diskFull = [](bool full) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{full ? rlim_t{16} : RLIM_INFINITY, RLIM_INFINITY};
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    };
    struct Case {
        const char* name;
        bool flushAgain; // else the store is only closed
    };
    for (const Case& c : {Case{"next_flush", true}, Case{"close", false}}) {
        SCOPED_TRACE(c.name);
        fs::remove(path_);
        const int status = statusWithin(20, [&] {
            settings().open(path_);
            if (!diskFull(true)) {
                return 9;
            }
            settings().setBool("neckless", true);
            if (settings().flush()) {
                return 1;
            }
            std::string why;
            if (settings().keep(why) || !contains(why, path_.string() + " not saved") ||
                !contains(why, "File too large")) {
                return 2;
            }
            diskFull(false);
            if (c.flushAgain) {
                settings().setInt("temp", 1);
                if (!settings().flush() || !settings().keep(why) || !why.empty()) {
                    return 3;
                }
            }
            settings().close();
            return log_.warnings().size() == 2u ? 0 : 4; // the flush's and keep()'s try
        });
        EXPECT_EQ(status, 0);
        settings().open(path_);
        EXPECT_TRUE(settings().getBool("neckless"));
        settings().close();
        EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"store.txt"});
    }
}

// A batch whose write fails keeps it due as well: the frame's commit reports
// it, and the next frame's flush writes everything.
TEST_F(SettingsTest, AFailedBatchIsWrittenWithTheNextFlush) {
    const int status = statusWithin(20, [&] {
        ::signal(SIGXFSZ, SIG_IGN);
        settings().open(path_);
        rlimit limit{16, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        settings().beginBatch();
        settings().setBool("neckless", true);
        settings().flush();
        if (settings().commit()) {
            return 1;
        }
        limit.rlim_cur = RLIM_INFINITY;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::uint64_t writes = settings().fileWrites();
        settings().beginBatch();
        if (settings().commit() || settings().fileWrites() != writes) { // a frame without a flush
            return 2;                                                   // does not try again
        }
        settings().beginBatch();
        settings().setInt("temp", 1);
        settings().flush();
        const bool ok = settings().commit();
        ::_exit(ok ? 0 : 3); // without close(): the frame's write alone saved both
    });
    EXPECT_EQ(status, 0);
    settings().open(path_);
    EXPECT_TRUE(settings().getBool("neckless"));
    EXPECT_EQ(settings().getInt("temp"), 1);
}

// A store path that is a symbolic link, or a chain of them, names its target:
// a write replaces the target in the target's folder and every link stays;
// nothing is left in either folder. A link to a file not made yet makes it.
TEST_F(SettingsTest, ASymbolicLinkIsWrittenThroughToItsTarget) {
    const fs::path real = dir_ / "real";
    const fs::path links = dir_ / "links";
    fs::create_directories(real);
    fs::create_directories(links);
    struct Case {
        const char* name;
        fs::path target; // as the link says it
        bool exists;
    };
    const std::vector<Case> cases = {
        {"absolute", real / "a.txt", true},
        {"relative", fs::path("..") / "real" / "b.txt", true},
        {"not_made_yet", real / "c.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path link = links / c.name;
        const fs::path file = c.target.is_absolute() ? c.target : links / c.target;
        if (c.exists) {
            writeBytes(file, written({{"temp", 1}}));
        }
        fs::create_symlink(c.target, link);
        const fs::path chain = links / (std::string(c.name) + "-chain");
        fs::create_symlink(link.filename(), chain);
        settings().open(chain);
        settings().setBool("neckless", true);
        ASSERT_TRUE(settings().flush());
        settings().close();
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), c.target);
        EXPECT_TRUE(fs::is_symlink(chain));
        EXPECT_EQ(readBytes(file),
                  c.exists ? written({{"neckless", true}, {"temp", 1}}) : written({{"neckless", true}}));
        settings().open(link);
        EXPECT_TRUE(settings().getBool("neckless"));
        settings().close();
    }
    EXPECT_EQ(namesIn(real), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(namesIn(links).size(), 6u);
    EXPECT_TRUE(log_.warnings().empty());
}

// Told that another writer saved (another tab of a page), the store takes
// its keys in; it writes the file only when it holds what the file lacks, so
// two stores told of each other's writes settle.
TEST_F(SettingsTest, TakingInAnotherWritersFileWritesOnlyWhatItAdds) {
    settings().open(path_);
    settings().setBool("neckless", true);
    ASSERT_TRUE(settings().flush());
    const std::uint64_t writes = settings().fileWrites();

    writeBytes(path_, written({{"neckless", true}, {"set_language", 4}})); // the other's write
    settings().takeIn();
    EXPECT_EQ(settings().fileWrites(), writes);
    EXPECT_EQ(settings().getInt("set_language"), 4);

    writeBytes(path_, written({{"neckless", false}, {"set_language", 4}, {"tail", true}})); // a stale false
    settings().takeIn();
    EXPECT_EQ(settings().fileWrites(), writes + 1);
    const Values both{{"neckless", true}, {"set_language", 4}, {"tail", true}};
    EXPECT_EQ(readBytes(path_), written(both));
    EXPECT_EQ(settings().snapshot(), both);
    EXPECT_TRUE(log_.warnings().empty());
}

// A process that waits for a store gets it once the holder lets go, and
// keeps what the holder saved.
TEST_F(SettingsTest, ProcessWaitingForAStoreGetsItOnceLetGo) {
    settings().open(path_);
    settings().setBool("neckless", true);
    ASSERT_TRUE(settings().flush());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        const bool told = ::write(ready[1], "w", 1) == 1;
        settings().open(path_, std::chrono::seconds(30));
        bool ok =
            told && log_.warnings().empty() && settings().getBool("neckless") && settings().path() == path_;
        settings().setBool("tail", true);
        ok = settings().flush() && ok;
        settings().close();
        ::_exit(ok ? 0 : 1);
    }
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1); // the child is about to open the store
    ::close(ready[0]);
    settings().close();
    EXPECT_EQ(waitWithin(60, child), 0);
    settings().open(path_);
    EXPECT_TRUE(settings().getBool("neckless"));
    EXPECT_TRUE(settings().getBool("tail"));
    EXPECT_TRUE(log_.warnings().empty());
}

// A writer killed half-way leaves its temporary file; the next open removes
// those of processes that are gone, and leaves alone what a live process may
// still be writing and what the store never names.
TEST_F(SettingsTest, LeftoverTemporaryFilesOfGoneWritersAreRemoved) {
    const pid_t gone = ::fork();
    if (gone == 0) {
        ::_exit(0);
    }
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    int hold[2];
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t live = ::fork();
    if (live == 0) {
        ::close(hold[1]);
        char c = 0;
        (void)::read(hold[0], &c, 1);
        ::_exit(0);
    }
    ::close(hold[0]);

    struct Case {
        std::string name;
        bool removed;
    };
    const std::string base = path_.filename().string();
    const std::vector<Case> cases = {
        {base + ".tmp", true}, // the name of earlier builds, while this process holds the lock
        {base + ".tmp." + std::to_string(gone), true},
        {base + ".tmp." + std::to_string(::getpid()), true}, // this process's, before it wrote
        {base + ".tmp." + std::to_string(live), false},      // a live process may be writing it
        {base + ".tmp.0" + std::to_string(gone), false},
        {base + ".tmp.x", false},
        {base + ".tmpx", false},
        {"other.txt.tmp." + std::to_string(gone), false},
    };
    for (const Case& c : cases) {
        writeBytes(dir_ / c.name, "int te");
    }
    writeBytes(path_, written({{"temp", 1}}));
    settings().open(path_);
    EXPECT_EQ(settings().getInt("temp"), 1);
    EXPECT_TRUE(log_.warnings().empty());
    for (const Case& c : cases) {
        EXPECT_EQ(fs::exists(dir_ / c.name), !c.removed) << c.name;
    }
    ::close(hold[1]);
    EXPECT_EQ(waitWithin(20, live), 0);
}

} // namespace
