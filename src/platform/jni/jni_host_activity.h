#pragma once
// The host activity reached over JNI: each call looks the activity's class up by name, reads the
// running instance from one of its static fields, calls a void method on it with boxed arguments
// (java.lang.Boolean, java.lang.Integer, java.lang.String), and releases every local reference it
// took, on every path. The field may be declared as the activity's class or any type above it
// (Activity, Context, Object); its value must be the activity. A missing class, field value or
// method, or an exception the method throws, comes back as the call's error with the exception
// cleared, so the game goes on. A thread the call had to attach to the VM is detached again.
//
// The other way, the library registers the game's native entry on the activity's class when the
// app loads it (JNI_OnLoad): gameRequest(String), which hands the text to hostGameRequest
// (platform/host_activity.h).
//
// Built only where a JDK's (or the Android NDK's) jni.h is found, into its own library.
#include <jni.h>

#include <string>

#include "platform/host_activity.h"

namespace qb {

class JniHostActivity : public HostActivity {
  public:
    // className in dotted form ("com.example.Main"); the field holds an instance of that class.
    JniHostActivity(JavaVM* vm, std::string className, std::string instanceField);
    std::string call(const std::string& method, const std::vector<HostArg>& args) override;

  private:
    JavaVM* vm_;
    std::string classPath_;  // "com/example/Main"
    std::string instanceField_;
};

// Registers gameRequest(String) on the class (dotted name); "" when done, else why not, with no
// exception left pending.
std::string registerHostEntries(JNIEnv* env, const std::string& className);

}  // namespace qb

// JNI_OnLoad (declared by jni.h), which the VM calls when it loads the library, installs the JNI
// host for kHostActivityClass and registers the game's entry on it; a build without that class
// goes on with neither.
