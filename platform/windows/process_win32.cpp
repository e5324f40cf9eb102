#include "platform/windows/process.h"

#include "platform/windows/windows_api.h"

// Windows writes no core file: what could carry the process's memory is a
// crash report. This error mode keeps the system from invoking Windows Error
// Reporting, and from any dialog that an unattended run would wait on.
void DisableCoreDumps() { ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX); }
