/*
 * Scopes nest: each constructor puts its state in the shared pointer, and the destructor restores
 * the previous one.
 */
#include "console/runtime.h"

namespace dmcal {

namespace detail {
Runtime* currentRuntime = nullptr;
}  // namespace detail

RuntimeScope::RuntimeScope(Runtime& state) : previous_(detail::currentRuntime) {
  detail::currentRuntime = &state;
}

RuntimeScope::~RuntimeScope() {
  detail::currentRuntime = previous_;
}

}  // namespace dmcal
