// The JNI host's conversions without a Java VM: a VM and an environment of
// the test's own (function tables with only what the host calls) record
// every static call with its arguments as the VM would receive them. Built
// for 32-bit ARM as well (the armhf preset), where `long` has 32 bits and a
// jlong 64: the game's 64-bit score reaches the host whole there too.
#include <core/AdmobHelper.h>
#include <core/Game_app.h>
#include <navigation/Startup.h>
#include <core/State.h>
#include <cstdint>
#include <cstring>
#include <engine/Host.h>
#include <engine/Runtime.h>
#include <gtest/gtest.h>
#include <jni.h>
#include <jni/JniHost.h>
#include <limits>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

// One static call as the VM got it.
struct Call {
    std::string name;
    std::string signature;
    std::vector<jvalue> args;
};

// A Java VM with one class, whose static methods all exist: each lookup
// hands out a method id of its own, each call is recorded.
class FakeVm {
  public:
    static FakeVm& instance() {
        static FakeVm vm;
        return vm;
    }
    JavaVM* vm() { return &vm_; }
    JNIEnv* env() { return &env_; }
    std::vector<Call> calls;
    jfloat floatAnswer = 0.0f;

  private:
    struct Method {
        std::string name;
        std::string signature;
    };

    FakeVm() {
        invoke_.GetEnv = [](JavaVM*, void** env, jint) -> jint {
            *env = instance().env();
            return JNI_OK;
        };
        invoke_.AttachCurrentThread = [](JavaVM*, void** env, void*) -> jint {
            *env = instance().env();
            return JNI_OK;
        };
        invoke_.DetachCurrentThread = [](JavaVM*) -> jint { return JNI_OK; };
        vm_.functions = &invoke_;

        // The host class and the classes JniHost::create asks for; nothing
        // has a class loader, so later classes are found with FindClass too.
        native_.FindClass = [](JNIEnv*, const char*) -> jclass { return instance().theClass(); };
        native_.GetMethodID = [](JNIEnv*, jclass, const char*, const char*) -> jmethodID { return nullptr; };
        native_.NewGlobalRef = [](JNIEnv*, jobject o) -> jobject { return o; };
        native_.DeleteGlobalRef = [](JNIEnv*, jobject) {};
        native_.DeleteLocalRef = [](JNIEnv*, jobject) {};
        native_.ExceptionCheck = [](JNIEnv*) -> jboolean { return JNI_FALSE; };
        native_.ExceptionOccurred = [](JNIEnv*) -> jthrowable { return nullptr; };
        native_.ExceptionClear = [](JNIEnv*) {};
        native_.GetStaticMethodID = [](JNIEnv*, jclass, const char* name, const char* sig) -> jmethodID {
            auto& methods = instance().methods_;
            methods.push_back({name, sig});
            return reinterpret_cast<jmethodID>(&methods.back());
        };
        native_.CallStaticVoidMethodA = [](JNIEnv*, jclass, jmethodID id, const jvalue* args) {
            instance().record(id, args);
        };
        native_.CallStaticFloatMethodA = [](JNIEnv*, jclass, jmethodID id, const jvalue* args) -> jfloat {
            instance().record(id, args);
            return instance().floatAnswer;
        };
        env_.functions = &native_;
    }

    jclass theClass() { return reinterpret_cast<jclass>(&classObject_); }

    // The arguments, one per parameter letter of the signature.
    void record(jmethodID id, const jvalue* args) {
        const auto* m = reinterpret_cast<const Method*>(id);
        Call c{m->name, m->signature, {}};
        for (std::size_t i = 1; m->signature[i] != ')'; ++i) {
            c.args.push_back(args[c.args.size()]);
        }
        calls.push_back(std::move(c));
    }

    JNIInvokeInterface_ invoke_{};
    JNINativeInterface_ native_{};
    JavaVM vm_{};
    JNIEnv env_{};
    int classObject_ = 0;
    std::list<Method> methods_; // the ids are the entries' addresses
};

class FakeVmTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FakeVm& vm = FakeVm::instance();
        vm.calls.clear();
        host_ = eng::jni::JniHost::create(vm.vm(), vm.env(), game::AppActivityClassName);
        ASSERT_TRUE(host_);
        eng::RuntimeDef def;
        def.host = host_.get();
        def.application = game::start_up; // a fresh game state for every test
        runtime_ = std::make_unique<eng::Runtime>(std::move(def));
    }
    void TearDown() override {
        runtime_.reset();
        host_.reset();
    }

    std::unique_ptr<eng::jni::JniHost> host_;
    std::unique_ptr<eng::Runtime> runtime_;
};

TEST_F(FakeVmTest, TheScoreReachesTheHostAsAWhole64BitLong) {
    const std::int64_t scores[] = {5000000123, -42, std::numeric_limits<std::int64_t>::min(),
                                   std::numeric_limits<std::int64_t>::max(), 0x100000000};
    for (const std::int64_t score : scores) {
        FakeVm::instance().calls.clear();
        game::AdmobHelper::submitScore(score);
        const auto& calls = FakeVm::instance().calls;
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].name, "Submit_Score");
        EXPECT_EQ(calls[0].signature, "(J)V");
        ASSERT_EQ(calls[0].args.size(), 1u);
        EXPECT_EQ(static_cast<std::int64_t>(calls[0].args[0].j), score);
    }
}

TEST_F(FakeVmTest, EveryParameterTypeIsPassedAsTheSignatureSays) {
    eng::host::StaticMethodInfo info;
    ASSERT_TRUE(eng::host::getStaticMethodInfo(info, game::AppActivityClassName, "all", "(ZBCSIJFD)V"));
    eng::host::Value v[8]{};
    v[0].i = 7; // any non-zero: true
    v[1].i = -128;
    v[2].i = 0xE9; // 'é' as a UTF-16 unit
    v[3].i = -32768;
    v[4].i = std::numeric_limits<std::int32_t>::min();
    v[5].j = std::numeric_limits<std::int64_t>::min() + 1;
    v[6].f = 0.1f;
    v[7].d = 1e300;
    info.env->CallStaticVoidMethod(info.classID, info.methodID, v);
    const auto& calls = FakeVm::instance().calls;
    ASSERT_EQ(calls.size(), 1u);
    const std::vector<jvalue>& a = calls[0].args;
    ASSERT_EQ(a.size(), 8u);
    EXPECT_EQ(a[0].z, JNI_TRUE);
    EXPECT_EQ(a[1].b, -128);
    EXPECT_EQ(a[2].c, 0xE9);
    EXPECT_EQ(a[3].s, -32768);
    EXPECT_EQ(a[4].i, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(static_cast<std::int64_t>(a[5].j), std::numeric_limits<std::int64_t>::min() + 1);
    EXPECT_EQ(std::memcmp(&a[6].f, &v[6].f, sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(&a[7].d, &v[7].d, sizeof(double)), 0);
}

TEST_F(FakeVmTest, TheScaleLevelComesBackAsTheHostsFloat) {
    FakeVm::instance().floatAnswer = 0.9f;
    game::AdmobHelper::getScale_View();
    EXPECT_EQ(game::state().scale_view, 0.9f);
}

} // namespace
