/*
 * Registers host methods as C++ functions and calls them through the shared HostBridge, checking
 * results, refusals and log lines. A call is looked up by class, name and signature, first among
 * the native methods and then in the Java backend if one is set. Arguments are checked against the
 * signature before the method runs, and the result is checked after it. The bridge is a singleton,
 * so the fixture clears its methods, backend and log memory around each test.
 */
#include "bridge/HostBridge.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Log.h"

using bridge::HostArgs;
using bridge::HostBackend;
using bridge::HostBridge;
using bridge::HostCallStatus;
using bridge::HostMethodRef;
using bridge::HostType;
using bridge::HostValue;

namespace {

constexpr const char kClass[] = "com/qv3trail/tools/GameActivity";

// Stands in for the JVM: answers one method and records every call that reaches it.
class FakeJavaBackend : public HostBackend {
public:
    // The method name alone selects one of the three outcomes: "throwing" fails, "fromJava"
    // succeeds with a string, and any other name is missing.
    HostCallStatus callStatic(const HostMethodRef& method, const HostArgs& args, HostValue& result) override {
        // The name is recorded before the outcome is chosen, so failed and missing calls appear in
        // the list too.
        calls.push_back(method.name);
        if (method.name == "throwing") return HostCallStatus::Failed;
        if (method.name != "fromJava") return HostCallStatus::Missing;
        (void)args;
        result = HostValue::ofString("java");
        return HostCallStatus::Called;
    }
    std::vector<std::string> calls;
};

class HostBridgeTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Runs before and after each test because the bridge outlives them all. Registered functions
    // may capture a test's locals by reference, and the Java backend may be a local object, so
    // leaving either in place would leave dangling references. The log memory is cleared because a
    // missing method is logged only once.
    static void reset() {
        bridge().getNativeBackend().unregisterAll();
        bridge().setJavaBackend(nullptr);
        bridge().resetMissingMethodLog();
    }
    static HostBridge& bridge() { return HostBridge::getInstance(); }
};

}  // namespace

TEST_F(HostBridgeTest, CallsTheRegisteredMethodWithItsArguments) {
    HostArgs received;
    ASSERT_TRUE(bridge().getNativeBackend().registerMethod(kClass, "playEffect", "(Ljava/lang/String;ZFFF)I",
                                                           [&](const HostArgs& args) {
                                                               // Copies the arguments so they can be compared after
                                                               // the call has returned.
                                                               received = args;
                                                               return HostValue::ofInt(7);
                                                           }));
    const HostArgs args = {HostValue::ofString("motor2.wav"), HostValue::ofBool(true), HostValue::ofFloat(1.5f),
                           HostValue::ofFloat(0.0f), HostValue::ofFloat(0.25f)};
    EXPECT_EQ(bridge().callInt(kClass, "playEffect", "(Ljava/lang/String;ZFFF)I", args), 7);
    // Checks that all five values arrive in order with their types and contents unchanged.
    EXPECT_EQ(received, args);
}

TEST_F(HostBridgeTest, AMethodIsFoundOnlyByItsClassNameAndSignatureTogether) {
    bridge().getNativeBackend().registerMethod(kClass, "isUserSignedIn", "()Z",
                                               [](const HostArgs&) { return HostValue::ofBool(true); });
    // Only the first call matches all three parts. The next ones change the class, the case of one
    // letter in the name, and then the return type in the signature.
    EXPECT_TRUE(bridge().callBool(kClass, "isUserSignedIn", "()Z"));
    EXPECT_FALSE(bridge().callBool("com/qv3trail/tools/GoogleAds", "isUserSignedIn", "()Z"));
    EXPECT_FALSE(bridge().callBool(kClass, "isUserSignedin", "()Z"));
    // Uses callStatic because an empty result tells a missing method apart from one that returned
    // a neutral value such as zero.
    EXPECT_FALSE(bridge().callStatic(kClass, "isUserSignedIn", "()I").has_value());
}

TEST_F(HostBridgeTest, AMissingMethodIsSkippedWithTheNeutralValueAndLoggedOnce) {
    engine::LogCapture capture;
    // The typed calls turn a missing method into false, zero or an empty string, while callStatic
    // gives an empty optional.
    EXPECT_FALSE(bridge().callStatic(kClass, "nothing", "()V").has_value());
    EXPECT_FALSE(bridge().callBool(kClass, "nothing", "()Z"));
    EXPECT_EQ(bridge().callInt(kClass, "nothing", "()I"), 0);
    EXPECT_EQ(bridge().callLong(kClass, "nothing", "()J"), 0);
    EXPECT_EQ(bridge().callFloat(kClass, "nothing", "()F"), 0.0f);
    EXPECT_EQ(bridge().callString(kClass, "nothing", "()Ljava/lang/String;"), "");
    EXPECT_EQ(capture.lineCount(), 6);  // six different signatures
    // The "()Z" signature was already logged above, so these repeats add no lines. The memory is
    // kept for the class, name and signature together, not for the name alone.
    bridge().callBool(kClass, "nothing", "()Z");
    bridge().callBool(kClass, "nothing", "()Z");
    EXPECT_EQ(capture.lineCount(), 6);
    EXPECT_TRUE(capture.contains("com/qv3trail/tools/GameActivity.nothing ()Z"));
}

TEST_F(HostBridgeTest, ArgumentsThatDoNotFitTheSignatureSkipTheCall) {
    int calls = 0;
    bridge().getNativeBackend().registerMethod(kClass, "postScore", "(Ljava/lang/String;J)V", [&](const HostArgs&) {
        ++calls;
        return HostValue();
    });
    // No arguments, one too few, an int where a long is declared, the right types in the wrong
    // order, and one too many. The third row shows that an int is not widened to a long.
    const HostArgs badRows[] = {
        {},
        {HostValue::ofString("id")},
        {HostValue::ofString("id"), HostValue::ofInt(5)},
        {HostValue::ofLong(5), HostValue::ofString("id")},
        {HostValue::ofString("id"), HostValue::ofLong(5), HostValue::ofLong(5)},
    };
    engine::LogCapture capture;
    for (const HostArgs& args : badRows) {
        SCOPED_TRACE(args.size());
        EXPECT_FALSE(bridge().callStatic(kClass, "postScore", "(Ljava/lang/String;J)V", args).has_value());
    }
    EXPECT_EQ(calls, 0);
    // Each mismatch logs its own line even though the method is the same, unlike missing methods,
    // which are logged once.
    EXPECT_EQ(capture.lineCount(), 5);
    // The same method runs once the arguments fit, so the refused calls left it usable.
    bridge().callVoid(kClass, "postScore", "(Ljava/lang/String;J)V", {HostValue::ofString("id"), HostValue::ofLong(5)});
    EXPECT_EQ(calls, 1);
}

TEST_F(HostBridgeTest, AnUnsupportedSignatureIsRefusedAtRegistrationAndAtTheCall) {
    engine::LogCapture capture;
    // The signature uses D, the JNI code for double, which the bridge does not support.
    // Registration then returns false and stores nothing.
    EXPECT_FALSE(
        bridge().getNativeBackend().registerMethod(kClass, "f", "(D)V", [](const HostArgs&) { return HostValue(); }));
    // A null function is refused even though its signature is valid, so an empty function is never
    // stored and called later.
    EXPECT_FALSE(bridge().getNativeBackend().registerMethod(kClass, "f", "()V", nullptr));
    EXPECT_FALSE(bridge().callStatic(kClass, "f", "(D)V").has_value());
    // One line for each refusal: the unsupported signature at registration, the null function, and
    // the unsupported signature at the call.
    EXPECT_EQ(capture.lineCount(), 3);
}

TEST_F(HostBridgeTest, AResultOfTheWrongTypeBecomesTheNeutralValue) {
    bridge().getNativeBackend().registerMethod(kClass, "getUserName", "()Ljava/lang/String;",
                                               [](const HostArgs&) { return HostValue::ofInt(3); });
    engine::LogCapture capture;
    const auto result = bridge().callStatic(kClass, "getUserName", "()Ljava/lang/String;");
    // The optional is filled because the method did run. Only its int is replaced, by the neutral
    // value of the declared return type, so callers can rely on the type they asked for.
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, HostValue::ofString(""));
    EXPECT_EQ(capture.lineCount(), 1);
}

TEST_F(HostBridgeTest, AThrowingMethodYieldsNoResultAndTheGameGoesOn) {
    bridge().getNativeBackend().registerMethod(kClass, "isUserSignedIn", "()Z", [](const HostArgs&) -> HostValue {
        throw std::runtime_error("service gone");
    });
    engine::LogCapture capture;
    // The exception is caught inside the bridge. The caller sees an empty result here and false
    // from callBool, just as for a missing method, and the exception's text goes to the log.
    EXPECT_FALSE(bridge().callStatic(kClass, "isUserSignedIn", "()Z").has_value());
    EXPECT_FALSE(bridge().callBool(kClass, "isUserSignedIn", "()Z"));
    EXPECT_TRUE(capture.contains("service gone"));
}

TEST_F(HostBridgeTest, NativeMethodsComeFirstThenTheJavaBackend) {
    FakeJavaBackend java;
    // The bridge is handed a pointer to this local object, and TearDown sets it back to null
    // before the next test.
    bridge().setJavaBackend(&java);
    bridge().getNativeBackend().registerMethod(kClass, "native", "()Ljava/lang/String;",
                                               [](const HostArgs&) { return HostValue::ofString("native"); });
    EXPECT_EQ(bridge().callString(kClass, "native", "()Ljava/lang/String;"), "native");
    EXPECT_EQ(bridge().callString(kClass, "fromJava", "()Ljava/lang/String;"), "java");
    EXPECT_FALSE(bridge().callStatic(kClass, "throwing", "()V").has_value());
    EXPECT_FALSE(bridge().callStatic(kClass, "absent", "()V").has_value());
    // "native" is not in the list because a native match ends the lookup. The other three reach
    // the Java backend in call order, including those that give no result.
    EXPECT_EQ(java.calls, (std::vector<std::string>{"fromJava", "throwing", "absent"}));
}

// Guards against two hazards of running a registered function: calling the bridge again from
// inside it, and changing the method table while it is still on the stack.
TEST_F(HostBridgeTest, AMethodMayCallTheBridgeAndReplaceItselfWhileRunning) {
    auto& native = bridge().getNativeBackend();
    native.registerMethod(kClass, "inner", "()I", [](const HostArgs&) { return HostValue::ofInt(41); });
    native.registerMethod(kClass, "outer", "()I", [&](const HostArgs&) {
        const int inner = bridge().callInt(kClass, "inner", "()I");
        // Registering an existing key replaces its function. The running one must stay alive until
        // it returns, so the bridge may not depend on the table entry during the call.
        native.registerMethod(kClass, "outer", "()I", [](const HostArgs&) { return HostValue::ofInt(0); });
        return HostValue::ofInt(inner + 1);
    });
    // The first call still returns the old function's 41 + 1, and the second one finds the
    // replacement and returns 0.
    EXPECT_EQ(bridge().callInt(kClass, "outer", "()I"), 42);
    EXPECT_EQ(bridge().callInt(kClass, "outer", "()I"), 0);
}

TEST_F(HostBridgeTest, UnregisteredMethodsAreMissingAgain) {
    auto& native = bridge().getNativeBackend();
    native.registerMethod(kClass, "getEffectsVolume", "()F", [](const HostArgs&) { return HostValue::ofFloat(0.5f); });
    EXPECT_TRUE(native.hasMethod(kClass, "getEffectsVolume", "()F"));
    // The exact float comparison works because 0.5 is represented exactly in binary.
    EXPECT_EQ(bridge().callFloat(kClass, "getEffectsVolume", "()F"), 0.5f);
    native.unregisterMethod(kClass, "getEffectsVolume", "()F");
    EXPECT_FALSE(native.hasMethod(kClass, "getEffectsVolume", "()F"));
    EXPECT_FALSE(bridge().callStatic(kClass, "getEffectsVolume", "()F").has_value());
}

// Registers, calls and unregisters through HostMethod values, and also looks the methods up by
// their separate texts, to show that both forms reach the same entry.
TEST_F(HostBridgeTest, AHostMethodValueNamesTheSameMethodAsItsThreeTexts) {
    struct Row {
        bridge::HostMethod method;
        HostValue answer;
    };
    // One row for each return type. The long is 2 to the power of 40, which would be lost if it
    // passed through 32 bits.
    const Row rows[] = {
        {{kClass, "v", "()V"}, HostValue()},
        {{kClass, "z", "()Z"}, HostValue::ofBool(true)},
        {{kClass, "i", "(I)I"}, HostValue::ofInt(-7)},
        {{kClass, "j", "()J"}, HostValue::ofLong(1LL << 40)},
        {{kClass, "f", "()F"}, HostValue::ofFloat(0.25f)},
        {{kClass, "s", "(Ljava/lang/String;)Ljava/lang/String;"}, HostValue::ofString("text")},
    };
    auto& native = bridge().getNativeBackend();
    std::vector<std::string> calls;
    for (const Row& row : rows) {
        const std::string name = row.method.name;
        const HostValue answer = row.answer;
        // The name and answer are captured by value because both are locals of this loop pass, and
        // the functions run only after the loop has ended.
        EXPECT_TRUE(native.registerMethod(row.method, [&calls, name, answer](const HostArgs& args) {
            // The first argument, if any, is added in its described form: the int 3 becomes "i 3",
            // and the string appears in quotes.
            calls.push_back(name + (args.empty() ? "" : " " + args[0].describe()));
            return answer;
        }));
        EXPECT_TRUE(native.hasMethod(kClass, row.method.name, row.method.signature)) << name;
    }
    bridge().callVoid(rows[0].method);
    EXPECT_TRUE(bridge().callBool(rows[1].method));
    EXPECT_EQ(bridge().callInt(rows[2].method, {HostValue::ofInt(3)}), -7);
    EXPECT_EQ(bridge().callLong(rows[3].method), 1LL << 40);
    EXPECT_EQ(bridge().callFloat(rows[4].method), 0.25f);
    EXPECT_EQ(bridge().callString(rows[5].method, {HostValue::ofString("a")}), "text");
    // This second call to the boolean method explains the extra "z" at the end of the list below.
    EXPECT_EQ(bridge().callStatic(rows[1].method), HostValue::ofBool(true));
    EXPECT_EQ(calls, (std::vector<std::string>{"v", "z", "i 3", "j", "f", "s \"a\"", "z"}));

    using Key = bridge::NativeHostBackend::Key;
    // Keys come back sorted, not in registration order, which was v, z, i, j, f, s. Class and name
    // are compared before the signature.
    EXPECT_EQ(native.getMethodKeys(), (std::vector<Key>{{kClass, "f", "()F"},
                                                        {kClass, "i", "(I)I"},
                                                        {kClass, "j", "()J"},
                                                        {kClass, "s", "(Ljava/lang/String;)Ljava/lang/String;"},
                                                        {kClass, "v", "()V"},
                                                        {kClass, "z", "()Z"}}));
    for (const Row& row : rows) native.unregisterMethod(row.method);
    for (const Row& row : rows) EXPECT_FALSE(native.hasMethod(row.method)) << row.method.name;
    EXPECT_TRUE(native.getMethodKeys().empty());
}

TEST(HostMethod, HasSignatureComparesTheWholeText) {
    constexpr bridge::HostMethod method{kClass, "postScore", "(Ljava/lang/String;J)V"};
    // Checked by the compiler, so the build fails if the comparison stops being constexpr.
    static_assert(method.hasSignature("(Ljava/lang/String;J)V"), "usable at compile time");
    struct Row {
        const char* text;
        bool same;
    };
    // Besides the full match, the rows hold a text one character short, one too long, one of equal
    // length with a different letter, and an empty one. A prefix comparison would wrongly accept
    // some of these.
    const Row rows[] = {
        {"(Ljava/lang/String;J)V", true},
        {"(Ljava/lang/String;J)", false},
        {"(Ljava/lang/String;J)VV", false},
        {"(Ljava/lang/String;I)V", false},
        {"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(method.hasSignature(row.text), row.same);
    }
}
