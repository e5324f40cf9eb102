/*
 * Passes ProgramMain's result on unchanged as the process exit code.
 */
#include "app/program_main.h"

int main() { return ProgramMain(); }
