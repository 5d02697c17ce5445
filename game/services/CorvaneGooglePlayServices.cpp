#include "game/services/CorvaneGooglePlayServices.h"

#include "engine/base/String.h"
#include "game/services/gameServices.h"

namespace corvane {

using helper::gameServices;

void CorvaneGooglePlayServices::signIn() { gameServices::callStaticVoidMethod("signInUser"); }

void CorvaneGooglePlayServices::signOut() { gameServices::callStaticVoidMethod("signOutUser"); }

bool CorvaneGooglePlayServices::isSignedIn() { return gameServices::callStaticBoolMethod("isUserSignedIn"); }

void CorvaneGooglePlayServices::showAchievements() { gameServices::callStaticVoidMethod("showAchievements"); }

void CorvaneGooglePlayServices::showLeaderboards() { gameServices::callStaticVoidMethod("showLeaderboards"); }

void CorvaneGooglePlayServices::postAchievement(const std::string& id, const std::string& text) {
    gameServices::callStaticVoidMethodWithStringString("postAchievement", id, text);
}

void CorvaneGooglePlayServices::postScore(const std::string& id, int64_t score) {
    gameServices::callStaticVoidMethodWithStringAndLong("postScore", id, score);
}

engine::String* CorvaneGooglePlayServices::getUserName() {
    return engine::String::create(gameServices::callStaticStringMethod("getUserName"));
}

}  // namespace corvane
