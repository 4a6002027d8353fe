// Prints every host method the game looks up, one "NAME SIGNATURE" line
// each in the order of first use, after calling every operation of the
// game's host bridge against a host that records the lookups. The Android
// activity's signature check (SignatureCheck.java) reads this list.
#include <core/AdmobHelper.h>
#include <core/Game_app.h>
#include <core/Startup.h>
#include <cstdio>
#include <engine/Host.h>
#include <engine/Runtime.h>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

// One object plays every part: virtual machine, environment, class handle and method handle are
// all `this`. The lookups therefore succeed and the bridge goes on to its call, which does nothing
// here, so a whole operation runs without a real host.
class RecordingHost final : public eng::host::HostVM, public eng::host::HostEnv {
  public:
    eng::host::HostEnv* AttachCurrentThread() override { return this; }
    eng::host::ClassRef FindClass(const char* classPath) override {
        // Keeps just the latest path looked up, so the "class" line names one class even if
        // several were asked for.
        classPath_ = classPath;
        return this;
    }
    eng::host::MethodId GetStaticMethodID(eng::host::ClassRef, const char* name,
                                          const char* signature) override {
        std::string line = std::string(name) + " " + signature;
        // The set decides whether the pair is new and the vector keeps the order of first use,
        // which a sorted set would lose. The insertion copies the line, so it can still be moved
        // afterwards. Overloads with different signatures give separate lines.
        if (seen_.insert(line).second) {
            lines_.push_back(std::move(line));
        }
        return this;
    }
    void CallStaticVoidMethod(eng::host::ClassRef, eng::host::MethodId,
                              std::span<const eng::host::Value>) override {}
    float CallStaticFloatMethod(eng::host::ClassRef, eng::host::MethodId,
                                std::span<const eng::host::Value>) override {
        return 1.0f;
    }
    void DeleteLocalRef(eng::host::ClassRef) override {}

    const std::string& classPath() const { return classPath_; }
    const std::vector<std::string>& lines() const { return lines_; }

  private:
    std::string classPath_;
    std::set<std::string> seen_;
    std::vector<std::string> lines_;
};

} // namespace

int main() {
    // Declared outside the block below, so the host outlives the runtime that points to it and its
    // list can still be read afterwards.
    RecordingHost host;
    {
        eng::RuntimeDef def;
        def.host = &host;
        // Lookups made while the application starts up are recorded too, ahead of those from the
        // calls below.
        def.application = game::start_up;
        const eng::Runtime runtime(std::move(def));
        using game::AdmobHelper;
        AdmobHelper::hint_rewarded();
        AdmobHelper::showVideo();
        AdmobHelper::AppLovin_FullAd();
        AdmobHelper::showAdFullScreen();
        AdmobHelper::getScale_View();
        AdmobHelper::moreGames();
        AdmobHelper::rateUs();
        AdmobHelper::shareApp();
        AdmobHelper::exitDialog();
        AdmobHelper::showAd();
        AdmobHelper::hideAd();
        AdmobHelper::Prealod_fullad();
        AdmobHelper::game_desc();
        AdmobHelper::playphone_showLederBoard();
        AdmobHelper::playphone_submitscore();
        AdmobHelper::SHOW_CHARTBOOST_FULLSCREEN();
        AdmobHelper::SHOW_SHARTBOOST_MOREAPP();
        AdmobHelper::SHOW_SHARTBOOST_VIDEO_ADD();
        AdmobHelper::SHOW_SHARTBOOST_REWARDED_VIDEO();
        AdmobHelper::SHOW_ADCOLONY_REWARDED_VIDEO();
        AdmobHelper::APPNEXT_VIDEO_AD();
        AdmobHelper::LeaderBoard();
        AdmobHelper::viewBoard();
        AdmobHelper::shareTwitter();
        AdmobHelper::ShareFb();
        AdmobHelper::isSignedIn();
        AdmobHelper::signIn();
        AdmobHelper::signOut();
        // The arguments here and below are arbitrary: the recording host drops the values, and
        // only names and signatures reach the list.
        AdmobHelper::submitScore(1);
        AdmobHelper::unlockAchievement("a");
        AdmobHelper::incrementAchievement("a", 1);
        AdmobHelper::showAchievements();
        AdmobHelper::showLeaderboards();
        AdmobHelper::showLeaderboard("a");
    }
    // Printed after the runtime has ended, so lookups made during its shutdown are in the list as
    // well.
    std::printf("class %s\n", host.classPath().c_str());
    for (const std::string& line : host.lines()) {
        std::printf("%s\n", line.c_str());
    }
    // An empty list is a failure, so a run that recorded nothing does not pass for a valid result.
    return host.lines().empty() ? 1 : 0;
}
