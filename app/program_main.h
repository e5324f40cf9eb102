#pragma once
// The program entry: prepares the application, creates the window hidden
// (which imports and asks for the end) and runs the message loop. Returns the
// exit code: 1 when a failure was shown, 0 otherwise.
int ProgramMain();
