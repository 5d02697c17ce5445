#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class HttpClient;
class HttpResponse;

/// A member function that receives a finished request's response on the main thread.
using SEL_HttpResponse = void (Ref::*)(HttpClient* client, HttpResponse* response);

/// What to fetch and whom to tell. Once sent, the client holds a reference until the response
/// has been delivered, so the sender may release its own at once.
class HttpRequest : public Ref {
public:
    enum class Type { GET, POST };

    HttpRequest() = default;
    /// Autoreleased.
    static HttpRequest* create();
    bool init() { return true; }

    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }
    /// Only http and https addresses are fetched; any other fails without a connection.
    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    /// The body of a POST.
    void setRequestData(const std::string& data) { data_ = data; }
    const std::string& getRequestData() const { return data_; }
    /// A name for log lines and for the receiver to tell requests apart.
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }

    /// Where a redirect may lead.
    enum class Redirects {
        ToWebAddresses,  ///< any http or https address (the default)
        ToSameOrigin,    ///< only the same scheme, host and port; any other fails the request
    };
    void setRedirects(Redirects redirects) { redirects_ = redirects; }
    Redirects getRedirects() const { return redirects_; }

    /// Seconds allowed for this request's whole transfer: kClientTimeout (the default) takes the
    /// client's read time-out, kNoTimeLimit lifts the limit.
    void setTimeoutForRead(int seconds) { readTimeout_ = seconds < 0 ? kClientTimeout : seconds; }
    int getTimeoutForRead() const { return readTimeout_; }
    static constexpr int kClientTimeout = -1;
    /// No limit on the whole transfer; a transfer that stalls for the client's read time-out is
    /// still given up, so a server that never answers cannot hold the client for good.
    static constexpr int kNoTimeLimit = 0;

    /// `(target->*selector)(client, response)`; `target` is retained until the request is destroyed.
    void setResponseCallback(Ref* target, SEL_HttpResponse selector);
    /// A function instead of a member (replaces any target).
    void setResponseCallback(std::function<void(HttpClient*, HttpResponse*)> callback);

    /// Calls whichever callback is set; nothing when none is.
    void deliver(HttpClient* client, HttpResponse* response);

private:
    Type type_ = Type::GET;
    std::string url_;
    std::string data_;
    std::string tag_;
    Redirects redirects_ = Redirects::ToWebAddresses;
    int readTimeout_ = kClientTimeout;
    RefPtr<Ref> target_;
    SEL_HttpResponse selector_ = nullptr;
    std::function<void(HttpClient*, HttpResponse*)> callback_;
};

}  // namespace engine
