// The host-activity bridge against a real Java VM started in this process with -Xcheck:jni, and a
// test activity class compiled at build time (QB_JNI_CLASSES). Any JNI misuse, such as a missed
// exception check or a leaked local reference, makes the VM print a warning, and the test run
// fails on any warning (see tests/CMakeLists.txt).
#include <gtest/gtest.h>
#include <jni.h>

#include "platform/jni/jni_host_activity.h"
#include "state/host_calls.h"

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
    JniHostActivity jni_{g_vm, host::kActivityClass, host::kActivityField};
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
    JniHostActivity missingField(g_vm, host::kActivityClass, "context");
    struct Case {
        const char* name;
        std::function<std::string()> call;
        const char* errorHas;
    } cases[] = {
        {"missing class", [&] { return missingClass.call("hideSplashView", {}); },
         "NoClassDefFoundError"},
        {"missing field", [&] { return missingField.call("hideSplashView", {}); },
         "NoSuchFieldError"},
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
    const int result = RUN_ALL_TESTS();
    qb::g_vm->DestroyJavaVM();
    return result;
}
