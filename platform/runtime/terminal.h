#pragma once
#include <cstdio>
#include <string>

// Writes Windows-1252 text to a terminal stream in the encoding of the
// environment's locale.
void WriteToTerminal(std::FILE* stream, const std::string& text);
