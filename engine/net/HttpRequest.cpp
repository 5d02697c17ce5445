/*
 * Keeps one callback for a request, either target and selector or a function: setting one form
 * clears the other.
 */
#include "engine/net/HttpRequest.h"

#include <utility>

namespace engine {

HttpRequest* HttpRequest::create() { return createAutoreleased<HttpRequest>(); }

void HttpRequest::setResponseCallback(Ref* target, SEL_HttpResponse selector) {
    target_ = target;
    selector_ = selector;
    callback_ = nullptr;
}

void HttpRequest::setResponseCallback(std::function<void(HttpClient*, HttpResponse*)> callback) {
    target_.reset();
    selector_ = nullptr;
    callback_ = std::move(callback);
}

void HttpRequest::deliver(HttpClient* client, HttpResponse* response) {
    // A target without a selector, or the reverse, calls nothing, as callback_ is null then.
    if (target_ && selector_) {
        (target_.get()->*selector_)(client, response);
    } else if (callback_) {
        callback_(client, response);
    }
}

}  // namespace engine
