// The statement hook runs before every statement (more than 150 times in one run, most of them in
// the table row loop): with no key pressed it must cost next to nothing.
#include <benchmark/benchmark.h>

#include "calc/main_program.h"
#include "console/lifecycle/lifecycle.h"
#include "console/runtime.h"
#include "support/memory_platform.h"

namespace dmcal {
namespace {

// A started run with redirected handles, as a batch job has it.
struct StartedRun {
  StartedRun() {
    platform.consoleIn = false;
    platform.consoleOut = false;
    startUp(platform, mainModule());
  }
  MemoryPlatform platform;
  Runtime state;
  RuntimeScope scope{state};
};

// What a call to a function that does nothing costs here: the floor under the hook's figure.
[[gnu::noinline]] void emptyCall() {
  asm volatile("");
}

void BM_EmptyCallBaseline(benchmark::State& state) {
  for (auto _ : state) emptyCall();
}
BENCHMARK(BM_EmptyCallBaseline);

void BM_StatementHookNothingPressed(benchmark::State& state) {
  StartedRun run;
  for (auto _ : state) statementHook();
}
BENCHMARK(BM_StatementHookNothingPressed);

// For comparison: every statement start finds an echo request and takes it.
void BM_StatementHookTakingAnEcho(benchmark::State& state) {
  StartedRun run;
  const Key ctrlP = Key::character(0x10);
  for (auto _ : state) {
    run.platform.strike(ctrlP, KeyRole::echo);
    run.platform.flushKeys();  // the Ctrl+PrtSc the echo key leaves in the buffer
    statementHook();
  }
}
BENCHMARK(BM_StatementHookTakingAnEcho);

}  // namespace
}  // namespace dmcal
