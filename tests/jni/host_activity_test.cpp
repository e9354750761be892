// The host-activity bridge against a real Java VM started in this process with -Xcheck:jni, and a
// test activity class compiled at build time (QB_JNI_CLASSES). Any JNI misuse, such as a missed
// exception check or a leaked local reference, makes the VM print a warning, and the test run
// fails on any warning (see tests/CMakeLists.txt).
#include <gtest/gtest.h>
#include <jni.h>

#include <algorithm>
#include <thread>

#include "menus/GPGSIds.h"
#include "menus/achievements.h"
#include "platform/engine.h"
#include "platform/handoff.h"
#include "platform/jni/jni_host_activity.h"
#include "shell/vintaro_engine.h"
#include "state/host_calls.h"
#include "state/scene_flags.h"

namespace qb {
namespace {

JavaVM* g_vm = nullptr;

JNIEnv* env() {
    JNIEnv* e = nullptr;
    g_vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
    return e;
}

// Every JNI call that can throw is followed by this check, as -Xcheck:jni demands.
void expectNoException() {
    if (env()->ExceptionCheck()) {
        env()->ExceptionDescribe();
        env()->ExceptionClear();
        ADD_FAILURE() << "unexpected Java exception";
    }
}

jclass activityClass() {
    jclass cls = env()->FindClass("com/games/apps/main/MainPanelActivity");
    expectNoException();
    return cls;
}

// What the test activity recorded since the last look, one call a line.
std::string takeCalls() {
    JNIEnv* e = env();
    jclass cls = activityClass();
    jmethodID take = e->GetStaticMethodID(cls, "takeCalls", "()[B");
    expectNoException();
    auto bytes = static_cast<jbyteArray>(e->CallStaticObjectMethod(cls, take));
    expectNoException();
    std::string out(static_cast<std::size_t>(e->GetArrayLength(bytes)), '\0');
    e->GetByteArrayRegion(bytes, 0, static_cast<jsize>(out.size()),
                          reinterpret_cast<jbyte*>(out.data()));
    expectNoException();
    e->DeleteLocalRef(bytes);
    e->DeleteLocalRef(cls);
    return out;
}

class HostBridge : public ::testing::Test {
  protected:
    void SetUp() override {
        HostActivity::install(&jni_);
        takeCalls();
    }
    void TearDown() override { HostActivity::install(nullptr); }
    JniHostActivity jni_{g_vm, kHostActivityClass, kHostActivityField};
};

TEST_F(HostBridge, EveryOperationReachesTheActivityWithBoxedArguments) {
    // Many rounds: a reference left behind on any path would pile up and make the VM warn.
    for (int round = 0; round < 40; ++round) {
        EXPECT_EQ(host::set_AppId("4821"), "");
        EXPECT_EQ(host::hideSplashView(), "");
        EXPECT_EQ(host::IntializeIntertital(), "");
        EXPECT_EQ(host::loadInterstital(round % 2 == 0), "");
        EXPECT_EQ(host::setAdLayout(1, 0), "");
        EXPECT_EQ(host::hideAds(false), "");
        const std::string alternate = round % 2 == 0 ? "true" : "false";
        ASSERT_EQ(takeCalls(),
                  "set_AppId(String 4821)\n"
                  "hideSplashView()\n"
                  "IntializeIntertital()\n"
                  "loadInterstital(Boolean " +
                      alternate +
                      ")\n"
                      "setAdLayout(Integer 1, Integer 0)\n"
                      "hideAds(Boolean false)");
    }
}

TEST_F(HostBridge, TextReachesJavaAsTheSameCharacters) {
    EXPECT_EQ(jni_.call("set_AppId", {std::string("caf\xC3\xA9 \xF0\x9F\x8E\xB2")}), "");
    EXPECT_EQ(takeCalls(), "set_AppId(String caf\xC3\xA9 \xF0\x9F\x8E\xB2)");
}

// Each failure comes back as an error, leaves no exception pending, and the next call works.
TEST_F(HostBridge, FailuresBecomeErrorsAndTheBridgeGoesOn) {
    JniHostActivity missingClass(g_vm, "com.games.apps.main.NoSuchActivity", "ctx");
    JniHostActivity missingField(g_vm, kHostActivityClass, "context");
    struct Case {
        const char* name;
        std::function<std::string()> call;
        const char* errorHas;
    } cases[] = {
        {"missing class", [&] { return missingClass.call("hideSplashView", {}); },
         "NoClassDefFoundError"},
        {"missing field", [&] { return missingField.call("hideSplashView", {}); },
         "no static field context: java.lang.NoSuchFieldException"},
        {"missing method", [&] { return jni_.call("hideSplash", {}); }, "NoSuchMethodError"},
        {"wrong argument kind", [&] { return jni_.call("hideAds", {7}); }, "NoSuchMethodError"},
        {"method throws", [&] { return jni_.call("showBanner", {true}); },
         "java.lang.IllegalStateException: no banner loaded"},
    };
    for (int round = 0; round < 20; ++round) {
        for (const Case& c : cases) {
            const std::string error = c.call();
            EXPECT_NE(error.find(c.errorHas), std::string::npos) << c.name << ": " << error;
            EXPECT_FALSE(env()->ExceptionCheck()) << c.name;
            EXPECT_EQ(host::hideSplashView(), "") << "after " << c.name;
        }
    }
    std::string expected = "hideSplashView()";
    for (int i = 1; i < 100; ++i) expected += "\nhideSplashView()";
    EXPECT_EQ(takeCalls(), expected);
}

TEST_F(HostBridge, ANullActivityIsAnError) {
    JNIEnv* e = env();
    jclass cls = activityClass();
    jfieldID ctx = e->GetStaticFieldID(cls, "ctx", "Lcom/games/apps/main/MainPanelActivity;");
    expectNoException();
    jobject saved = e->GetStaticObjectField(cls, ctx);
    expectNoException();
    e->SetStaticObjectField(cls, ctx, nullptr);
    for (int round = 0; round < 40; ++round)
        EXPECT_EQ(host::hideAds(true), "static field ctx is null");
    e->SetStaticObjectField(cls, ctx, saved);
    e->DeleteLocalRef(saved);
    e->DeleteLocalRef(cls);
    EXPECT_EQ(host::hideAds(true), "");
    EXPECT_EQ(takeCalls(), "hideAds(Boolean true)");
}

// The host may declare its "ctx" as the activity or as any type above it; a field that cannot
// hold the activity, holds something else, or is no static field is an error.
TEST_F(HostBridge, TheActivityFieldMayBeDeclaredAsAnyTypeAboveTheActivity) {
    struct Case {
        const char* field;
        const char* error;  // "" when the call reaches the activity
    } cases[] = {
        {"ctx", ""},
        {"asActivity", ""},
        {"asContext", ""},
        {"asObject", ""},
        {"holdsAString",
         "static field holdsAString holds no com/games/apps/main/MainPanelActivity"},
        {"declaredString", "static field declaredString cannot hold the activity"},
        {"declaredInt", "static field declaredInt cannot hold the activity"},
        {"notStatic", "field notStatic is not static"},
    };
    for (int round = 0; round < 20; ++round) {
        for (const Case& c : cases) {
            JniHostActivity host(g_vm, kHostActivityClass, c.field);
            EXPECT_EQ(host.call("hideAds", {true}), c.error) << c.field;
            EXPECT_FALSE(env()->ExceptionCheck()) << c.field;
        }
        ASSERT_EQ(takeCalls(),
                  "hideAds(Boolean true)\nhideAds(Boolean true)\n"
                  "hideAds(Boolean true)\nhideAds(Boolean true)");
    }
}

// A thread that was not attached to the VM is attached for the call and detached after it; a
// thread attached by someone else stays attached.
TEST_F(HostBridge, AThreadTheCallAttachesIsDetachedAfterIt) {
    std::string error;
    jint after = JNI_OK;
    for (int round = 0; round < 20; ++round) {
        std::thread([&] {
            error = host::hideAds(true);
            JNIEnv* e = nullptr;
            after = g_vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
        }).join();
        EXPECT_EQ(error, "");
        EXPECT_EQ(after, JNI_EDETACHED) << "left attached";
    }
    std::thread([&] {
        JNIEnv* e = nullptr;
        ASSERT_EQ(g_vm->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr), JNI_OK);
        error = host::hideAds(false);
        after = g_vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
        g_vm->DetachCurrentThread();
    }).join();
    EXPECT_EQ(error, "");
    EXPECT_EQ(after, JNI_OK) << "detached a thread it did not attach";
    std::string expected = "hideAds(Boolean true)";
    for (int i = 1; i < 20; ++i) expected += "\nhideAds(Boolean true)";
    EXPECT_EQ(takeCalls(), expected + "\nhideAds(Boolean false)");
}

// The host reports invited friends through the entry the library registered when the VM loaded
// it, from a thread of its own: the boot behaviour takes the count on the main thread, and the
// "invite 5 friends" achievement is due.
TEST(HostEntry, GameRequestFromTheHostReachesTheBootBehaviour) {
    Engine engine;
    GameObject* shell = engine.createObject("vintaro_engine");
    shell->addComponent<vintaro_engine>();
    SceneFlags::invited_friends = 0;
    mainThreadQueue().drain();
    JNIEnv* e = env();
    jclass cls = activityClass();
    jmethodID report =
        e->GetStaticMethodID(cls, "reportInvitesFromAnotherThread", "(Ljava/lang/String;)V");
    expectNoException();
    for (const char* count : {"3", "6"}) {
        jstring text = e->NewStringUTF(count);
        expectNoException();
        e->CallStaticVoidMethod(cls, report, text);
        expectNoException();
        e->DeleteLocalRef(text);
        EXPECT_EQ(SceneFlags::invited_friends, count[0] == '3' ? 0 : 3)
            << "taken off the main thread";
        engine.step(1.f / 60.f);  // the frame drains the hand-off queue
        EXPECT_EQ(SceneFlags::invited_friends, count[0] - '0');
    }
    e->DeleteLocalRef(cls);
    const std::vector<std::string> due = achievementsDue();
    EXPECT_NE(std::find(due.begin(), due.end(), GPGSIds::achievement_invite_5_friends), due.end());
}

}  // namespace
}  // namespace qb

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::string classPath = std::string("-Djava.class.path=") + QB_JNI_CLASSES;
    JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                              {const_cast<char*>("-Xcheck:jni"), nullptr}};
    JavaVMInitArgs vmArgs{};
    vmArgs.version = JNI_VERSION_1_8;
    vmArgs.nOptions = 2;
    vmArgs.options = options;
    vmArgs.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&qb::g_vm, reinterpret_cast<void**>(&env), &vmArgs) != JNI_OK) {
        std::fprintf(stderr, "cannot start the Java VM\n");
        return 1;
    }
    // As the app's System.loadLibrary does: the host installed, the game's entry registered.
    if (JNI_OnLoad(qb::g_vm, nullptr) != JNI_VERSION_1_6) {
        std::fprintf(stderr, "JNI_OnLoad refused the VM\n");
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    qb::g_vm->DestroyJavaVM();
    return result;
}
