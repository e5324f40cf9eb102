#pragma once
// A database server of its own, beside the test server, for tests that pause,
// restart or otherwise break it (the faultdb fixture starts it, socket only).
#include <string>

std::string FaultServerOptionFile();
// Runs "testdb pause", "resume" or "restart" on it.
void ChangeFaultServer(const std::string& command);
