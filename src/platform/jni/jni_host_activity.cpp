#include "platform/jni/jni_host_activity.h"

#include <algorithm>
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

}  // namespace

JniHostActivity::JniHostActivity(JavaVM* vm, std::string className, std::string instanceField)
    : vm_(vm), classPath_(std::move(className)), instanceField_(std::move(instanceField)) {
    std::replace(classPath_.begin(), classPath_.end(), '.', '/');
}

std::string JniHostActivity::call(const std::string& method, const std::vector<HostArg>& args) {
    JNIEnv* env = nullptr;
    if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK &&
        vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
        return "this thread cannot reach the Java VM";
    // An exception left pending by someone else would make every call below undefined.
    if (std::string earlier = takeException(env); !earlier.empty())
        return "a Java exception was already pending: " + earlier;

    LocalRef cls(env, env->FindClass(classPath_.c_str()));
    if (!cls || env->ExceptionCheck()) return "no class " + classPath_ + ": " + takeException(env);
    const jclass klass = static_cast<jclass>(cls.get());
    const std::string instanceSig = "L" + classPath_ + ";";
    const jfieldID field =
        env->GetStaticFieldID(klass, instanceField_.c_str(), instanceSig.c_str());
    if (!field || env->ExceptionCheck())
        return "no static field " + instanceField_ + ": " + takeException(env);
    LocalRef instance(env, env->GetStaticObjectField(klass, field));
    if (std::string e = takeException(env); !e.empty()) return e;
    if (!instance) return "static field " + instanceField_ + " is null";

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
