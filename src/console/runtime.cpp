#include "console/runtime.h"

namespace dmcal {
namespace {
Runtime* current = nullptr;
}  // namespace

Runtime& runtime() {
  return *current;
}
Platform& platform() {
  return *current->platform;
}

RuntimeScope::RuntimeScope(Runtime& state) : previous_(current) {
  current = &state;
}
RuntimeScope::~RuntimeScope() {
  current = previous_;
}

}  // namespace dmcal
