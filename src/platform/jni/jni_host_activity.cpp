#include "platform/jni/jni_host_activity.h"

#include <algorithm>
#include <string>
#include <utility>

namespace qb {
namespace {

// Deletes a local reference when it goes out of scope.
class LocalRef {
  public:
    LocalRef(JNIEnv* env, jobject obj) : env_(env), obj_(obj) {}
    ~LocalRef() {
        if (obj_) env_->DeleteLocalRef(obj_);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    LocalRef(LocalRef&& o) noexcept : env_(o.env_), obj_(std::exchange(o.obj_, nullptr)) {}
    jobject get() const { return obj_; }
    explicit operator bool() const { return obj_ != nullptr; }

  private:
    JNIEnv* env_;
    jobject obj_;
};

// The pending exception as "java.lang.X: message", cleared; "" when none is pending. Reading the
// message can fail in turn; then the exception is only named as one.
std::string takeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return "";
    LocalRef thrown(env, env->ExceptionOccurred());
    env->ExceptionClear();
    const std::string unknown = "a Java exception";
    LocalRef throwable(env, env->FindClass("java/lang/Throwable"));
    if (env->ExceptionCheck() || !throwable) return env->ExceptionClear(), unknown;
    const jmethodID toString =
        env->GetMethodID(static_cast<jclass>(throwable.get()), "toString", "()Ljava/lang/String;");
    if (env->ExceptionCheck() || !toString) return env->ExceptionClear(), unknown;
    LocalRef text(env, env->CallObjectMethod(thrown.get(), toString));
    if (env->ExceptionCheck() || !text) return env->ExceptionClear(), unknown;
    const char* chars = env->GetStringUTFChars(static_cast<jstring>(text.get()), nullptr);
    if (env->ExceptionCheck() || !chars) return env->ExceptionClear(), unknown;
    std::string out = chars;
    env->ReleaseStringUTFChars(static_cast<jstring>(text.get()), chars);
    return out;
}

// UTF-8 to the UTF-16 a Java string holds; a malformed byte becomes U+FFFD.
std::u16string utf16(const std::string& s) {
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int len = c < 0x80         ? 1
                        : (c >> 5) == 6  ? 2
                        : (c >> 4) == 14 ? 3
                        : (c >> 3) == 30 ? 4
                                         : 0;
        char32_t cp = len == 1 ? c : len == 2 ? c & 0x1f : len == 3 ? c & 0x0f : c & 0x07;
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc >> 6) == 2;
            cp = (cp << 6) | (cc & 0x3f);
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3ff));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

// valueOf of a box class: Boolean.valueOf(true), Integer.valueOf(3).
template <typename T>
LocalRef box(JNIEnv* env, const char* boxClass, const char* valueOfSig, T value) {
    LocalRef cls(env, env->FindClass(boxClass));
    if (!cls || env->ExceptionCheck()) return LocalRef(env, nullptr);
    const jmethodID valueOf =
        env->GetStaticMethodID(static_cast<jclass>(cls.get()), "valueOf", valueOfSig);
    if (!valueOf || env->ExceptionCheck()) return LocalRef(env, nullptr);
    LocalRef boxed(env,
                   env->CallStaticObjectMethod(static_cast<jclass>(cls.get()), valueOf, value));
    return env->ExceptionCheck() ? LocalRef(env, nullptr) : std::move(boxed);
}

LocalRef toJava(JNIEnv* env, const HostArg& arg, std::string& sig) {
    if (const bool* b = std::get_if<bool>(&arg)) {
        sig += "Ljava/lang/Boolean;";
        return box(env, "java/lang/Boolean", "(Z)Ljava/lang/Boolean;",
                   static_cast<jboolean>(*b ? JNI_TRUE : JNI_FALSE));
    }
    if (const int* n = std::get_if<int>(&arg)) {
        sig += "Ljava/lang/Integer;";
        return box(env, "java/lang/Integer", "(I)Ljava/lang/Integer;", static_cast<jint>(*n));
    }
    sig += "Ljava/lang/String;";
    const std::u16string text = utf16(std::get<std::string>(arg));
    LocalRef string(env, env->NewString(reinterpret_cast<const jchar*>(text.data()),
                                        static_cast<jsize>(text.size())));
    return env->ExceptionCheck() ? LocalRef(env, nullptr) : std::move(string);
}

// Detaches the thread on scope exit if the call attached it.
class AttachedThread {
  public:
    explicit AttachedThread(JavaVM* vm) : vm_(vm) {}
    ~AttachedThread() {
        if (attached_) vm_->DetachCurrentThread();
    }
    AttachedThread(const AttachedThread&) = delete;
    AttachedThread& operator=(const AttachedThread&) = delete;
    // The thread's environment, attaching the thread first when it is not; null when that fails.
    JNIEnv* env() {
        JNIEnv* env = nullptr;
        const jint got = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
        if (got == JNI_OK) return env;
        if (got != JNI_EDETACHED ||
            vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
            return nullptr;
        attached_ = true;
        return env;
    }

  private:
    JavaVM* vm_;
    bool attached_ = false;
};

// The static field `name` declared by klass, whatever type it is declared with, as long as an
// instance of klass fits in it (the class itself, a class above it or an interface it has):
// looked up through reflection, since JNI's own lookup wants the exact type. Null with *error
// otherwise, no exception left pending.
jfieldID activityField(JNIEnv* env, jclass klass, const std::string& name, std::string* error) {
    auto fail = [&](const std::string& what) {
        const std::string thrown = takeException(env);
        *error = what + (thrown.empty() ? "" : ": " + thrown);
        return nullptr;
    };
    LocalRef classClass(env, env->FindClass("java/lang/Class"));
    if (!classClass || env->ExceptionCheck()) return fail("no java.lang.Class");
    const jmethodID getDeclaredField =
        env->GetMethodID(static_cast<jclass>(classClass.get()), "getDeclaredField",
                         "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    if (!getDeclaredField || env->ExceptionCheck()) return fail("no Class.getDeclaredField");
    LocalRef jname(env, env->NewStringUTF(name.c_str()));
    if (!jname || env->ExceptionCheck()) return fail("cannot pass the field name " + name);
    LocalRef field(env, env->CallObjectMethod(klass, getDeclaredField, jname.get()));
    if (!field || env->ExceptionCheck()) return fail("no static field " + name);
    LocalRef fieldClass(env, env->GetObjectClass(field.get()));
    const jmethodID getModifiers =
        env->GetMethodID(static_cast<jclass>(fieldClass.get()), "getModifiers", "()I");
    if (!getModifiers || env->ExceptionCheck()) return fail("no Field.getModifiers");
    const jint modifiers = env->CallIntMethod(field.get(), getModifiers);
    if (env->ExceptionCheck()) return fail("cannot read the modifiers of " + name);
    constexpr jint kStatic = 0x0008;  // java.lang.reflect.Modifier.STATIC
    if (!(modifiers & kStatic)) return fail("field " + name + " is not static");
    const jmethodID getType =
        env->GetMethodID(static_cast<jclass>(fieldClass.get()), "getType", "()Ljava/lang/Class;");
    if (!getType || env->ExceptionCheck()) return fail("no Field.getType");
    LocalRef type(env, env->CallObjectMethod(field.get(), getType));
    if (!type || env->ExceptionCheck()) return fail("cannot read the type of " + name);
    if (!env->IsAssignableFrom(klass, static_cast<jclass>(type.get())))
        return fail("static field " + name + " cannot hold the activity");
    const jfieldID id = env->FromReflectedField(field.get());
    if (!id || env->ExceptionCheck()) return fail("cannot use static field " + name);
    return id;
}

// The Java side's gameRequest(String), static or not: the text to the main thread.
void JNICALL nativeGameRequest(JNIEnv* env, jobject /*class or activity*/, jstring count) {
    std::string text;
    if (count) {
        if (const char* chars = env->GetStringUTFChars(count, nullptr)) {
            text = chars;
            env->ReleaseStringUTFChars(count, chars);
        }
    }
    hostGameRequest(std::move(text));
}

// The host installed by JNI_OnLoad, for the life of the library.
JniHostActivity* loadedHost = nullptr;

}  // namespace

std::string registerHostEntries(JNIEnv* env, const std::string& className) {
    std::string path = className;
    std::replace(path.begin(), path.end(), '.', '/');
    LocalRef cls(env, env->FindClass(path.c_str()));
    if (!cls || env->ExceptionCheck()) return "no class " + path + ": " + takeException(env);
    const JNINativeMethod entries[] = {{const_cast<char*>("gameRequest"),
                                        const_cast<char*>("(Ljava/lang/String;)V"),
                                        reinterpret_cast<void*>(&nativeGameRequest)}};
    if (env->RegisterNatives(static_cast<jclass>(cls.get()), entries, 1) != JNI_OK ||
        env->ExceptionCheck())
        return "cannot register gameRequest on " + path + ": " + takeException(env);
    return "";
}

JniHostActivity::JniHostActivity(JavaVM* vm, std::string className, std::string instanceField)
    : vm_(vm), classPath_(std::move(className)), instanceField_(std::move(instanceField)) {
    std::replace(classPath_.begin(), classPath_.end(), '.', '/');
}

std::string JniHostActivity::call(const std::string& method, const std::vector<HostArg>& args) {
    // Outlives every local reference below: detaching releases them all.
    AttachedThread thread(vm_);
    JNIEnv* env = thread.env();
    if (!env) return "this thread cannot reach the Java VM";
    // An exception left pending by someone else would make every call below undefined.
    if (std::string earlier = takeException(env); !earlier.empty())
        return "a Java exception was already pending: " + earlier;

    LocalRef cls(env, env->FindClass(classPath_.c_str()));
    if (!cls || env->ExceptionCheck()) return "no class " + classPath_ + ": " + takeException(env);
    const jclass klass = static_cast<jclass>(cls.get());
    std::string fieldError;
    const jfieldID field = activityField(env, klass, instanceField_, &fieldError);
    if (!field) return fieldError;
    LocalRef instance(env, env->GetStaticObjectField(klass, field));
    if (std::string e = takeException(env); !e.empty()) return e;
    if (!instance) return "static field " + instanceField_ + " is null";
    // A field declared with a type above the activity may hold something else.
    if (!env->IsInstanceOf(instance.get(), klass))
        return "static field " + instanceField_ + " holds no " + classPath_;

    std::string sig = "(";
    std::vector<LocalRef> boxed;
    std::vector<jvalue> values;
    boxed.reserve(args.size());
    for (const HostArg& arg : args) {
        boxed.push_back(toJava(env, arg, sig));
        if (!boxed.back())
            return "cannot pass argument " + std::to_string(boxed.size()) + ": " +
                   takeException(env);
        jvalue v;
        v.l = boxed.back().get();
        values.push_back(v);
    }
    sig += ")V";
    const jmethodID id = env->GetMethodID(klass, method.c_str(), sig.c_str());
    if (!id || env->ExceptionCheck())
        return "no method " + method + sig + ": " + takeException(env);
    env->CallVoidMethodA(instance.get(), id, values.data());
    if (std::string e = takeException(env); !e.empty()) return method + " threw " + e;
    return "";
}

}  // namespace qb

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    using namespace qb;
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK)
        return JNI_VERSION_1_6;
    // Without the activity's class there is no host to call and nobody to call the game.
    if (registerHostEntries(env, kHostActivityClass).empty()) {
        if (!loadedHost)
            loadedHost = new JniHostActivity(vm, kHostActivityClass, kHostActivityField);
        HostActivity::install(loadedHost);
    }
    return JNI_VERSION_1_6;
}
