/*
 * Checks how the player turns its command line and environment into options: the language, the
 * host scale, the store's path and the rest. parseOptions() takes the arguments without the
 * program's name and either returns the options or throws a UsageError whose text is meant for the
 * user. Options shared with the runner are also put through sim::parseOptions(), and the two
 * messages must match. The path and usage tests set environment variables for the whole process
 * just before the call that reads them.
 */
#include "PlayerOptions.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sim/Options.h>
#include <string>
#include <vector>

namespace {

// The two letters are lowered, so "PT-br" gives "pt". Everything that doesn't start with two
// letters falls back to "en": "C" is too short, "C.UTF-8" has a dot second and "1x_YY" a digit
// first. "POSIX" does start with two letters and still has to give "en", so it needs a case of its
// own.
TEST(PlayerOptions, LanguageComesFromTheLocalesFirstTwoLetters) {
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de"}, {"fr", "fr"}, {"ja_JP", "ja"},   {"PT-br", "pt"}, {"C", "en"},
        {"POSIX", "en"},       {"", "en"},   {"C.UTF-8", "en"}, {"1x_YY", "en"},
    };
    for (const auto& [locale, code] : cases) {
        EXPECT_EQ(player::languageFromLocale(locale), code) << locale;
    }
    // getenv() gives null for a variable that isn't set, so null has to be a valid argument.
    EXPECT_EQ(player::languageFromLocale(nullptr), "en");
}

TEST(PlayerOptions, ParsesValuesInBothForms) {
    const auto o =
        player::parseOptions({"--assets", GF_SOURCE_DIR, "--store=s.txt", "--lang", "de", "--banner", "0.9",
                              "--script", "t.txt", "--seed=7", "--size", "384x512", "--offscreen", "--fast"});
    EXPECT_EQ(o.assets, std::filesystem::path(GF_SOURCE_DIR));
    EXPECT_EQ(o.store, std::filesystem::path("s.txt"));
    EXPECT_EQ(o.lang, "de");
    EXPECT_FLOAT_EQ(o.hostScale, 0.9f);
    EXPECT_EQ(o.script, "t.txt");
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.width, 384);
    EXPECT_EQ(o.height, 512);
    EXPECT_TRUE(o.offscreen);
    EXPECT_EQ(o.paced, false);
}

// Covers values of the wrong form or range, an option without its value, a flag that is given one,
// unknown options and a stray word. "8x8" has the right form and is refused for its size alone.
TEST(PlayerOptions, RefusesBadCommandLines) {
    const std::vector<std::vector<std::string>> bad = {
        {"--banner", "x"}, {"--banner", "10000000000000000000000000000000000000000"},
        {"--size", "100"}, {"--size", "8x8"},
        {"--seed", "-1"},  {"--lang", "d"},
        {"--store"},       {"--offscreen=1"},
        {"--nope"},        {"--lang", "deu"},
        {"--lang", "d1"},  {"-x"},
        {"stray"},         {"--assets", "/nonexistent-folder"},
    };
    for (const auto& args : bad) {
        EXPECT_THROW(player::parseOptions(args), player::UsageError) << args[0];
    }
}

// The options the runner takes too have the runner's names and ranges; the
// player's own --banner is another name of --host-scale.
TEST(PlayerOptions, SharedOptionsHaveTheRunnersNamesAndRanges) {
    for (const char* name : {"--host-scale", "--banner"}) {
        EXPECT_FLOAT_EQ(player::parseOptions({name, "0.85"}).hostScale, 0.85f) << name;
        EXPECT_FLOAT_EQ(player::parseOptions({std::string(name) + "=1"}).hostScale, 1.0f) << name;
        // As in the runner, the host may be made to answer any finite float,
        // when asked for as such.
        EXPECT_FLOAT_EQ(player::parseOptions({name, "1.5", "--any-host-scale"}).hostScale, 1.5f) << name;
        // "1e-1" would be 0.1 and in range, but the exponent form is not taken.
        for (const char* bad : {"1e-1", "nan", "x", ""}) {
            EXPECT_THROW(player::parseOptions({name, bad}), player::UsageError) << name << " " << bad;
        }
    }
    // The last one given counts, whichever name it has.
    EXPECT_FLOAT_EQ(player::parseOptions({"--banner", "0.5", "--host-scale", "0.7"}).hostScale, 0.7f);
    EXPECT_FLOAT_EQ(player::parseOptions({"--host-scale", "0.7", "--banner", "0.5"}).hostScale, 0.5f);
    // Every shared option is checked as the runner checks it, word for word.
    const std::vector<std::vector<std::string>> bad = {
        {"--store", ""},  {"--store", "/tmp"},     {"--seed", "4294967296"},
        {"--lang", "e1"}, {"--host-scale", "big"},
    };
    for (const auto& args : bad) {
        // The string named player does not get in the way of player:: below, since a name before
        // :: is looked up only among namespaces and types.
        std::string player, runner;
        try {
            player::parseOptions(args);
        } catch (const player::UsageError& e) {
            player = e.what();
        }
        try {
            sim::parseOptions(args);
        } catch (const sim::UsageError& e) {
            runner = e.what();
        }
        // Without this check, two parsers that both accepted the arguments would leave two empty
        // strings and pass as equal.
        EXPECT_FALSE(player.empty()) << args[0];
        EXPECT_EQ(player, runner) << args[0];
    }
}

// --fresh and --store each choose where settings are kept, so giving both is an error and neither
// silently wins.
TEST(PlayerOptions, FreshPlaysOnAStoreOfItsOwn) {
    EXPECT_TRUE(player::parseOptions({"--fresh"}).fresh);
    EXPECT_FALSE(player::parseOptions({}).fresh);
    EXPECT_THROW(player::parseOptions({"--fresh", "--store", "s.txt"}), player::UsageError);
    EXPECT_THROW(player::parseOptions({"--fresh=1"}), player::UsageError);
}

TEST(PlayerOptions, PictureBudgetIsInMegabytes) {
    EXPECT_EQ(player::parseOptions({}).pictureBudgetBytes, eng::assets::kDecodedPictureBudgetBytes);
    // Megabytes are 2^20 bytes, so 64 becomes 67108864. Zero is a valid budget, while a number as
    // large as 2000000 is refused.
    EXPECT_EQ(player::parseOptions({"--picture-budget", "64"}).pictureBudgetBytes, 64u << 20);
    EXPECT_EQ(player::parseOptions({"--picture-budget=0"}).pictureBudgetBytes, 0u);
    for (const char* bad : {"-1", "1.5", "lots", "", "2000000"}) {
        EXPECT_THROW(player::parseOptions({"--picture-budget", bad}), player::UsageError) << bad;
    }
    EXPECT_NE(player::usageText().find("--picture-budget MB"), std::string::npos);
}

// A level no real host answers (outside above 0 and at most 1) broke the
// tour's taps; it is refused with the range unless asked for as such.
TEST(PlayerOptions, AHostScaleNoRealHostAnswersIsRefused) {
    struct Case {
        const char* value;
        bool taken;
    };
    const Case cases[] = {{"1", true},  {"0.5", true}, {"0.001", true}, {"5", false},
                          {"0", false}, {"-1", false}, {"1.01", false}, {"-0", false}};
    for (const Case& c : cases) {
        for (const char* name : {"--host-scale", "--banner"}) {
            std::string error;
            try {
                EXPECT_FLOAT_EQ(player::parseOptions({name, c.value}).hostScale, std::stof(c.value));
            } catch (const player::UsageError& e) {
                error = e.what();
            }
            // The error stays empty only if nothing was thrown, so this fails both when a good
            // value is refused and when a bad one is taken.
            EXPECT_EQ(error.empty(), c.taken) << name << " " << c.value << ": " << error;
            if (!c.taken) {
                EXPECT_NE(error.find("above 0 and at most 1"), std::string::npos) << error;
                EXPECT_NE(error.find("--any-host-scale"), std::string::npos) << error;
            }
            EXPECT_FLOAT_EQ(player::parseOptions({name, c.value, "--any-host-scale"}).hostScale,
                            std::stof(c.value));
        }
    }
}

// The usage says where the saved settings are and how to start again.
TEST(PlayerOptions, UsageNamesTheSavedSettingsAndHowToStartAgain) {
    ::setenv("XDG_DATA_HOME", "/data", 1);
    // The path is worked out when the text is made, so the variable is needed only for this call
    // and is cleared before the checks.
    const std::string usage = player::usageText();
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_NE(usage.find("  /data/glimmerfall/settings.txt\n"), std::string::npos) << usage;
    EXPECT_NE(usage.find("--fresh"), std::string::npos) << usage;
    EXPECT_NE(usage.find("--host-scale F"), std::string::npos) << usage;
    EXPECT_NE(usage.find("--banner F is the same"), std::string::npos) << usage;
}

TEST(PlayerOptions, HelpWinsAndTheLastOfPacedOrFastCounts) {
    EXPECT_TRUE(player::parseOptions({"-h"}).help);
    // "--lang deu" alone is an error; with --help anywhere on the line the help is given instead
    // of the complaint, even when the bad option comes first.
    EXPECT_TRUE(player::parseOptions({"--lang", "deu", "--help"}).help);
    EXPECT_EQ(player::parseOptions({"--lang", "DE"}).lang, "de");
    EXPECT_EQ(player::parseOptions({"--paced", "--fast"}).paced, false);
    EXPECT_EQ(player::parseOptions({"--fast", "--paced"}).paced, true);
    EXPECT_FALSE(player::parseOptions({}).paced);
}

// Shows the order of choice: XDG_DATA_HOME first, then .local/share under HOME when that is not
// set, and a store named in the options before either of them.
TEST(PlayerOptions, StoreLivesInThePerUserDataFolder) {
    player::Options o;
    ::setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(player::storePath(o), std::filesystem::path("/data/glimmerfall/settings.txt"));
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/home/kid", 1);
    EXPECT_EQ(player::storePath(o), std::filesystem::path("/home/kid/.local/share/glimmerfall/settings.txt"));
    o.store = "mine.txt";
    EXPECT_EQ(player::storePath(o), std::filesystem::path("mine.txt"));
}

} // namespace
