#pragma once

// Keeps the process's memory, which holds the database password, out of core
// dumps: none is written, whatever the limits it was started with.
void DisableCoreDumps();
