#pragma once

#include <initializer_list>
#include <sys/types.h>

namespace testing_support {

// True when the process has handlers of its own for every one of these signals, as
// /proc/<pid>/status shows them; a signal sent from then on reaches its handler.
bool catchesSignals(pid_t pid, std::initializer_list<int> numbers);

} // namespace testing_support
