/*
 * Forwards each game-services request to a static method of the host's activity class and keeps no
 * state between calls. Every wrapper takes a method name from the contract and passes it to the
 * gameServices function whose parameters fit, and that choice alone decides the JNI signature. The
 * compile-time checks hold the two together, so changing a wrapper's call means changing its check
 * as well.
 */
#include "game/services/CorvaneGooglePlayServices.h"

#include "engine/base/String.h"
#include "game/contract/HostContract.h"
#include "game/services/gameServices.h"

namespace corvane {

using helper::gameServices;
namespace activity = contract::gameActivity;
namespace signature = contract::signature;

// gameServices takes a method's name only and picks the signature by the function called: each
// method below must have the signature of the function (named in the message) that calls it.
static_assert(activity::kSignInUser.hasSignature(signature::kNoneToVoid), "callStaticVoidMethod");
static_assert(activity::kSignOutUser.hasSignature(signature::kNoneToVoid), "callStaticVoidMethod");
static_assert(activity::kIsUserSignedIn.hasSignature(signature::kNoneToBool), "callStaticBoolMethod");
static_assert(activity::kShowAchievements.hasSignature(signature::kNoneToVoid), "callStaticVoidMethod");
static_assert(activity::kShowLeaderboards.hasSignature(signature::kNoneToVoid), "callStaticVoidMethod");
static_assert(activity::kPostAchievement.hasSignature(signature::kStringStringToVoid),
              "callStaticVoidMethodWithStringString");
// The score crosses as a 64-bit long. If the contract's entry took an int instead, the build would
// stop here, whereas at run time the lookup would simply not find the method.
static_assert(activity::kPostScore.hasSignature(signature::kStringLongToVoid), "callStaticVoidMethodWithStringAndLong");
static_assert(activity::kGetUserName.hasSignature(signature::kNoneToString), "callStaticStringMethod");

void CorvaneGooglePlayServices::signIn() { gameServices::callStaticVoidMethod(activity::kSignInUser.name); }

void CorvaneGooglePlayServices::signOut() { gameServices::callStaticVoidMethod(activity::kSignOutUser.name); }

// False has two meanings, since a host without the method gives the same answer as a player who is
// signed out.
bool CorvaneGooglePlayServices::isSignedIn() {
    return gameServices::callStaticBoolMethod(activity::kIsUserSignedIn.name);
}

void CorvaneGooglePlayServices::showAchievements() {
    gameServices::callStaticVoidMethod(activity::kShowAchievements.name);
}

void CorvaneGooglePlayServices::showLeaderboards() {
    gameServices::callStaticVoidMethod(activity::kShowLeaderboards.name);
}

// Both arguments are strings, so neither the compiler nor the signature check notices when they
// are swapped; the id must stay first.
void CorvaneGooglePlayServices::postAchievement(const std::string& id, const std::string& text) {
    gameServices::callStaticVoidMethodWithStringString(activity::kPostAchievement.name, id, text);
}

void CorvaneGooglePlayServices::postScore(const std::string& id, int64_t score) {
    gameServices::callStaticVoidMethodWithStringAndLong(activity::kPostScore.name, id, score);
}

engine::String* CorvaneGooglePlayServices::getUserName() {
    return engine::String::create(gameServices::callStaticStringMethod(activity::kGetUserName.name));
}

}  // namespace corvane
