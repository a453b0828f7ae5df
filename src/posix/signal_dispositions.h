// Signal dispositions: set once at start-up, each signal's first disposition kept, and all of them
// put back at the end of the run.
#pragma once

namespace dmcal::posix {

using SignalHandler = void (*)(int);

// `handler` (or SIG_IGN / SIG_DFL) for `sig` with sigaction `flags`; `alsoHeld`, when not 0, is
// held off while the handler runs. False when the system refused.
bool setDisposition(int sig, SignalHandler handler, int flags = 0, int alsoHeld = 0);
// The disposition the process had before this run set one: SIG_IGN inherited from whoever started
// it (nohup, a background job of a shell without job control) is kept by the callers.
bool ignoredAtStart(int sig);
// The handler `sig` has now (SIG_DFL, SIG_IGN or a function), for a handler set over it that
// hands the signal on; SIG_DFL where the system does not say.
SignalHandler currentHandler(int sig);
// Async-signal-safe: the default action again, for a handler that ends the process by its signal.
void resetToDefault(int sig);
// Every disposition the run set goes back to what it found.
void restoreDispositions();

}  // namespace dmcal::posix
