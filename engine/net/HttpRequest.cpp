#include "engine/net/HttpRequest.h"

#include <utility>

namespace engine {

HttpRequest::~HttpRequest() { releaseAndClear(target_); }

HttpRequest* HttpRequest::create() { return createAutoreleased<HttpRequest>(); }

void HttpRequest::setResponseCallback(Ref* target, SEL_HttpResponse selector) {
    assignRetained(target_, target);
    selector_ = selector;
    callback_ = nullptr;
}

void HttpRequest::setResponseCallback(std::function<void(HttpClient*, HttpResponse*)> callback) {
    releaseAndClear(target_);
    selector_ = nullptr;
    callback_ = std::move(callback);
}

void HttpRequest::deliver(HttpClient* client, HttpResponse* response) {
    if (target_ && selector_) {
        (target_->*selector_)(client, response);
    } else if (callback_) {
        callback_(client, response);
    }
}

}  // namespace engine
