#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/net/HttpRequest.h"

namespace engine {

/// The outcome of one request, handed to its callback on the main thread.
class HttpResponse : public Ref {
public:
    /// Retains `request`.
    explicit HttpResponse(HttpRequest* request);

    HttpRequest* getHttpRequest() const { return request_.get(); }
    /// True when the transfer completed with a 2xx status.
    bool isSucceed() const { return succeed_; }
    /// The HTTP status, 0 when no response arrived.
    long getResponseCode() const { return responseCode_; }
    /// The body bytes as received (also of a failed response, as far as it came).
    const std::vector<char>* getResponseData() const { return &data_; }
    std::vector<char>* getResponseData() { return &data_; }
    /// Why it failed; empty on success.
    const std::string& getErrorBuffer() const { return error_; }

    void setSucceed(bool succeed) { succeed_ = succeed; }
    void setResponseCode(long code) { responseCode_ = code; }
    void setErrorBuffer(const std::string& error) { error_ = error; }

private:
    RefPtr<HttpRequest> request_;
    bool succeed_ = false;
    long responseCode_ = 0;
    std::vector<char> data_;
    std::string error_;
};

}  // namespace engine
