#include "platform/windows/process.h"

#include <sys/prctl.h>
#include <sys/resource.h>

void DisableCoreDumps() {
  const struct rlimit none {0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
  // Also for core handlers that ignore the limit, such as a pipe in core_pattern.
  ::prctl(PR_SET_DUMPABLE, 0);
}
