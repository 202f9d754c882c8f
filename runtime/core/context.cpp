// The engine context and the pointer to the running one.
#include "engine/context.h"

#include <stdexcept>

namespace engine {

namespace {
Context* currentContext = nullptr;
}

Context::Context() {
    if (!currentContext) currentContext = this;
}

Context::~Context() {
    if (currentContext == this) currentContext = nullptr;
}

Context& Context::current() {
    if (!currentContext) throw std::logic_error("no engine context is running");
    return *currentContext;
}

bool Context::hasCurrent() { return currentContext != nullptr; }
void Context::makeCurrent() { currentContext = this; }

}  // namespace engine
