// The game's text configuration from the maker's web server: fetched at start and on every return
// to the foreground, applied whole when (and if) it arrives.
#include <cstdlib>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/HttpUrl.h"
#include "game/data/CorvaneGameUtility.h"
#include "game/services/CorvaneAdManager.h"
#include "game/shell/CorvaneGameManager.h"

namespace {

constexpr const char kConfigRequestTag[] = "Server Config Load";

// Set from the command line before the manager exists, read on the main thread.
std::mutex serverMutex;
std::string& configServer() {
    static std::string server = CorvaneGameManager::kDefaultConfigServerUrl;
    return server;
}

struct NetworkName {
    const char* name;
    AdNetworkType network;
};

constexpr NetworkName kInterstitialNetworks[] = {
    {"ADMOB", AdNetworkAdMob},       {"CHARTBOOST", AdNetworkChartboost}, {"VUNGLE", AdNetworkVungle},
    {"ADCOLONY", AdNetworkAdColony}, {"APPLOVIN", AdNetworkAppLovin},     {"DISABLED", AdNetworkDisabled},
};

constexpr NetworkName kBannerNetworks[] = {
    {"ADMOB", AdNetworkAdMob},
    {"DISABLED", AdNetworkDisabled},
};

// False when `value` names none of `table`'s networks.
template <size_t N>
bool findNetwork(const NetworkName (&table)[N], const std::string& value, AdNetworkType& network) {
    for (const NetworkName& entry : table) {
        if (value == entry.name) {
            network = entry.network;
            return true;
        }
    }
    return false;
}

// As strtod (no number gives 0), narrowed to float without the undefined overflow of a plain cast.
float secondsFromText(const std::string& text) {
    const double seconds = std::strtod(text.c_str(), nullptr);
    if (seconds > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (seconds < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(seconds);
}

}  // namespace

bool CorvaneGameManager::setConfigServerUrl(const std::string& url) {
    const std::string origin = engine::HttpUrl::origin(url);
    if (origin.empty()) {
        engine::logLine("remote configuration: the server must be an http or https address; unchanged");
        return false;
    }
    const std::string path = engine::HttpUrl::pathAndQuery(url);
    if (!path.empty() && path != "/" && path != kConfigRequestPath) {
        engine::log("remote configuration: only the server of the address is used; requests go to %s",
                    kConfigRequestPath);
    }
    std::lock_guard<std::mutex> lock(serverMutex);
    configServer() = origin;
    return true;
}

std::string CorvaneGameManager::getConfigRequestUrl() {
    std::lock_guard<std::mutex> lock(serverMutex);
    return configServer() + kConfigRequestPath;
}

void CorvaneGameManager::loadConfigDataFromServer() {
    auto* request = new engine::HttpRequest();
    request->setUrl(getConfigRequestUrl());
    request->setRequestType(engine::HttpRequest::Type::GET);
    request->setResponseCallback(
        this, static_cast<engine::SEL_HttpResponse>(&CorvaneGameManager::onHttpConfigRequestCompleted));
    request->setTag(kConfigRequestTag);
    // The connect time-out is the only limit: a whole-transfer limit below it (the client's
    // default) would cut a slow connection off before the connect time-out ever applied.
    request->setTimeoutForRead(engine::HttpRequest::kNoTimeLimit);
    // The address is our own server's; a redirect elsewhere is not followed.
    request->setRedirects(engine::HttpRequest::Redirects::ToSameOrigin);
    engine::HttpClient* client = engine::HttpClient::getInstance();
    // Set on the shared client, so it holds for every later request too.
    client->setTimeoutForConnect(kConfigConnectTimeoutSeconds);
    client->send(request);
    // The client now holds the only reference.
    request->release();
}

void CorvaneGameManager::onHttpConfigRequestCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    if (!response || !response->isSucceed()) return;
    const std::vector<char>* body = response->getResponseData();
    processServerTextConfig(std::string(body->begin(), body->end()));
}

void CorvaneGameManager::processServerTextConfig(const std::string& text) {
    CorvaneAdManager* ads = CorvaneAdManager::getInstance();
    if (text.size() <= 4) {
        // No configuration at all: both ad networks back to AdMob.
        ads->setActiveInterstitialAdNetwork(AdNetworkAdMob);
        ads->setActiveBannerAdNetwork(AdNetworkAdMob);
        return;
    }
    // No trimming: a carriage return or a space is part of its field, so "ADMOB\r" names nothing.
    for (const std::string& line : CorvaneGameUtility::split(text, "\n")) {
        const std::vector<std::string> fields = CorvaneGameUtility::split(line, ",");
        if (fields.size() != 3 || fields[0] != appConfigIdentifier) continue;
        const std::string& key = fields[1];
        const std::string& value = fields[2];
        AdNetworkType network;
        if (key == "interAd") {
            if (findNetwork(kInterstitialNetworks, value, network)) ads->setActiveInterstitialAdNetwork(network);
        } else if (key == "banner") {
            if (findNetwork(kBannerNetworks, value, network)) ads->setActiveBannerAdNetwork(network);
        } else if (key == "delay") {
            ads->setInterstitialAdDelayInSeconds(secondsFromText(value));
        } else if (key == "more") {
            // The host opens this page; only a web address may reach it.
            if (engine::HttpUrl::isWebAddress(value)) moreGamesUrl = value;
        }
    }
}
