#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <string>
#include <vector>

#include "engine/base/ApplicationName.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/HttpUrl.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"

namespace engine {
namespace {

constexpr const char kDispatchKey[] = "engine.HttpClient.dispatch";
constexpr long kMaxRedirects = 5;

// Only the scheduler's bookkeeping needs it: the target the delivery callback is filed under.
class DispatchTarget : public Ref {
public:
    DispatchTarget() = default;
};

// "scheme://host:port" in lower case with the scheme's port filled in, so two spellings of one
// server compare equal; empty when libcurl cannot parse the address. Leaves out any user name and
// password, so it can go into a log line.
std::string originOf(const std::string& url) {
    CURLU* parsed = curl_url();
    if (!parsed) return std::string();
    std::string origin;
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
        origin = std::string(scheme) + "://" + host + ":" + port;
        std::transform(origin.begin(), origin.end(), origin.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
    curl_url_cleanup(parsed);
    return origin;
}

HttpClient*& sharedClient() {
    static HttpClient* client = nullptr;
    return client;
}

}  // namespace

// Everything the worker needs, copied on the main thread when the request is sent, so the worker
// never touches a reference count or a setting the main thread may change.
struct HttpClient::Job {
    HttpResponse* response = nullptr;
    std::string url;
    std::string tag;
    bool post = false;
    std::string data;
    long connectTimeout = 0;
    std::string userAgent;
    long readTimeout = 0;  // 0: no limit on the whole transfer
    long stallTimeout = 0;
    bool sameOriginOnly = false;
    size_t maxBytes = 0;
    bool tooLarge = false;
    const std::atomic<bool>* stopping = nullptr;
};

HttpClient* HttpClient::getInstance() {
    if (!sharedClient()) {
        // libcurl must be initialised once, on the main thread, before any worker uses it.
        static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!initialised) engine::logLine("http: libcurl failed to initialise; every request will fail");
        sharedClient() = new HttpClient();
    }
    return sharedClient();
}

void HttpClient::destroyInstance() {
    delete sharedClient();
    sharedClient() = nullptr;
}

HttpClient::HttpClient() : dispatchTarget_(RefPtr<Ref>::adopt(new DispatchTarget())) {}

HttpClient::~HttpClient() {
    stopping_ = true;
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    for (Job* job : queued_) {
        job->response->release();
        delete job;
    }
    for (HttpResponse* response : finished_) response->release();
    Director::getInstance()->getScheduler()->unschedule(kDispatchKey, dispatchTarget_.get());
}

void HttpClient::setTimeoutForConnect(int seconds) { connectTimeout_ = std::max(1, seconds); }

void HttpClient::setTimeoutForRead(int seconds) { readTimeout_ = std::max(1, seconds); }

void HttpClient::send(HttpRequest* request) {
    assert(request && "HttpClient::send needs a request");
    if (!request) return;
    auto* response = new HttpResponse(request);
    ensureDispatchScheduled();

    std::string refusal;
    if (!HttpUrl::isWebAddress(request->getUrl())) refusal = "not an http or https address";
    std::lock_guard<std::mutex> lock(mutex_);
    ++outstanding_;
    if (refusal.empty() && queued_.size() >= kMaxQueuedRequests) refusal = "too many requests waiting";
    if (!refusal.empty()) {
        response->setErrorBuffer(refusal);
        finished_.push_back(response);
        return;
    }
    auto* job = new Job();
    job->response = response;
    job->url = request->getUrl();
    job->tag = request->getTag();
    job->post = request->getRequestType() == HttpRequest::Type::POST;
    job->data = request->getRequestData();
    job->connectTimeout = connectTimeout_;
    job->userAgent = getApplicationName();
    const int requestTimeout = request->getTimeoutForRead();
    job->readTimeout = requestTimeout == HttpRequest::kClientTimeout ? readTimeout_ : requestTimeout;
    job->stallTimeout = readTimeout_;
    job->sameOriginOnly = request->getRedirects() == HttpRequest::Redirects::ToSameOrigin;
    job->maxBytes = maxResponseBytes_;
    job->stopping = &stopping_;
    queued_.push_back(job);
    if (!worker_.joinable()) worker_ = std::thread(&HttpClient::workerLoop, this);
    wake_.notify_one();
}

void HttpClient::ensureDispatchScheduled() {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (scheduler->isScheduled(kDispatchKey, dispatchTarget_.get())) return;
    scheduler->schedule([this](float) { dispatchResponses(); }, dispatchTarget_.get(), kDispatchKey, 0, kRepeatForever,
                        0, false);
}

void HttpClient::dispatchResponses() {
    std::deque<HttpResponse*> arrived;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        arrived.swap(finished_);
    }
    for (HttpResponse* response : arrived) {
        // Counted as delivered first, so a callback that sends again keeps the delivery scheduled.
        {
            std::lock_guard<std::mutex> lock(mutex_);
            --outstanding_;
        }
        if (HttpRequest* request = response->getHttpRequest()) {
            // Logged here rather than on the worker: log sinks belong to the main thread. The
            // address is left out, as it may carry a key in its query.
            if (!response->isSucceed()) {
                engine::log("http: request \"%s\" failed: %s", request->getTag().c_str(),
                            response->getErrorBuffer().c_str());
            }
            request->deliver(this, response);
        }
        response->release();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (outstanding_ == 0) Director::getInstance()->getScheduler()->unschedule(kDispatchKey, dispatchTarget_.get());
}

size_t HttpClient::getOutstandingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return outstanding_;
}

void HttpClient::workerLoop() {
    for (;;) {
        Job* job = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
            if (stopping_) return;
            job = queued_.front();
            queued_.pop_front();
        }
        perform(*job);
        finish(*job);
    }
}

void HttpClient::finish(Job& job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finished_.push_back(job.response);
    }
    delete &job;
}

void HttpClient::perform(Job& job) {
    HttpResponse& response = *job.response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.setErrorBuffer("cannot start a transfer");
        return;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Captureless, so they convert to the plain function pointers libcurl calls.
    auto writeBody = +[](char* bytes, size_t size, size_t count, void* user) -> size_t {
        auto* current = static_cast<Job*>(user);
        const size_t length = size * count;
        std::vector<char>& body = *current->response->getResponseData();
        if (length > current->maxBytes - std::min(current->maxBytes, body.size())) {
            current->tooLarge = true;
            return 0;  // aborts the transfer
        }
        body.insert(body.end(), bytes, bytes + length);
        return length;
    };
    auto progress = +[](void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
        return static_cast<Job*>(user)->stopping->load() ? 1 : 0;
    };

    // A worker thread must not let libcurl use signals (its resolver time-outs would hit any thread).
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects kept to one origin are followed here, one hop at a time, to see where each leads.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, job.sameOriginOnly ? 0L : 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, job.connectTimeout);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, job.readTimeout);
    if (job.readTimeout == 0) {
        // Without a limit on the whole transfer, a silent server would hold the worker for good.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, job.stallTimeout);
    }
    if (!job.userAgent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, job.userAgent.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &job);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    if (job.post) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.data.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, job.data.c_str());
    }

    std::string url = job.url;
    std::string refusal;
    CURLcode result = CURLE_OK;
    long code = 0;
    for (long hops = 0;; ++hops) {
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        result = curl_easy_perform(curl);
        code = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        if (!job.sameOriginOnly || result != CURLE_OK || code < 300 || code >= 400) break;
        char* location = nullptr;
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
        if (!location) break;  // a redirect that names no address fails with its status
        const std::string target = location;
        const std::string origin = originOf(target);
        if (!HttpUrl::isWebAddress(target) || origin.empty() || origin != originOf(url)) {
            refusal = "redirect to another server refused (" + (origin.empty() ? "not a web address" : origin) + ")";
            break;
        }
        if (hops >= kMaxRedirects) {
            refusal = "more than " + std::to_string(kMaxRedirects) + " redirects";
            break;
        }
        url = target;
        response.getResponseData()->clear();  // the body belongs to the redirect, not the answer
    }
    curl_easy_cleanup(curl);

    response.setResponseCode(code);
    if (refusal.empty() && result == CURLE_OK && code >= 200 && code < 300) {
        response.setSucceed(true);
        return;
    }
    std::string error;
    if (!refusal.empty()) {
        error = refusal;
    } else if (job.tooLarge) {
        error = "response body larger than " + std::to_string(job.maxBytes) + " bytes";
    } else if (result != CURLE_OK) {
        error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
    } else {
        error = "HTTP status " + std::to_string(code);
    }
    response.setErrorBuffer(error);
}

}  // namespace engine
