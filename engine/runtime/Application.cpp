/*
 * Keeps the process-wide pointer to the live application object, set by its constructor and
 * cleared by its destructor.
 */
#include "engine/runtime/Application.h"

#include <cassert>

namespace engine {
namespace {
Application* current = nullptr;
}

Application::Application() {
    assert(!current && "only one application object may exist at a time");
    current = this;
}

Application::~Application() {
    if (current == this) current = nullptr;
}

Application* Application::getInstance() { return current; }

}  // namespace engine
