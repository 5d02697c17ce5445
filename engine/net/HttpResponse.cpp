/*
 * Ties a response to its request, which stays reachable through it.
 */
#include "engine/net/HttpResponse.h"

#include "engine/net/HttpRequest.h"

namespace engine {

HttpResponse::HttpResponse(HttpRequest* request) : request_(request) {}

}  // namespace engine
