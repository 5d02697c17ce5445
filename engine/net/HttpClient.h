#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "engine/base/RefPtr.h"

namespace engine {

class HttpRequest;
class HttpResponse;
class Ref;

/// Fetches web addresses on a worker thread (libcurl) and delivers each response on the main
/// thread, from the director's scheduler, in a frame after the one that sent it. Requests run one
/// at a time in the order sent. Every setting applies to the requests sent after it is changed.
class HttpClient {
public:
    /// The shared client. The first call must be on the main thread: it initialises libcurl.
    static HttpClient* getInstance();
    /// Stops the worker (a transfer in flight is aborted) and drops undelivered responses. The
    /// next getInstance makes a new client. Main thread only.
    static void destroyInstance();

    /// Seconds allowed for connecting (default 30).
    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const { return connectTimeout_; }
    /// Seconds allowed for the whole transfer, so a server that never answers cannot hold the
    /// worker (default 60). A request may set its own limit (HttpRequest::setTimeoutForRead); one
    /// without a limit is given up after this long without a byte.
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const { return readTimeout_; }
    /// A longer body fails the request (default 1 MiB).
    void setMaxResponseBytes(size_t bytes) { maxResponseBytes_ = bytes; }
    size_t getMaxResponseBytes() const { return maxResponseBytes_; }

    /// Retains `request` until its response has been delivered. Main thread only.
    void send(HttpRequest* request);
    /// Delivers the responses that have arrived; the scheduler calls it every frame while requests
    /// are outstanding.
    void dispatchResponses();
    /// Requests sent whose responses have not been delivered yet.
    size_t getOutstandingCount() const;

    /// At most this many requests wait at once; more fail at once.
    static constexpr size_t kMaxQueuedRequests = 64;

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    struct Job;

    HttpClient();
    ~HttpClient();
    void ensureDispatchScheduled();
    void workerLoop();
    void perform(Job& job);
    void finish(Job& job);

    int connectTimeout_ = 30;
    int readTimeout_ = 60;
    size_t maxResponseBytes_ = 1u << 20;

    RefPtr<Ref> dispatchTarget_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job*> queued_;
    std::deque<HttpResponse*> finished_;
    size_t outstanding_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};

}  // namespace engine
