/*
 * Runs the application from start-up to exit code; when creating the window throws, the error is
 * shown and 1 returned without entering the message loop.
 */
#include "app/program_main.h"

#include "app/form1.h"
#include "platform/runtime/cp1252.h"
#include "platform/windows/process.h"

int ProgramMain() {
  DisableCoreDumps();
  Application.Initialize();
  Application.ShowMainForm = false;
  Application.MainFormOnTaskbar = false;
  Application.Title = "Zibalto - Automático v 1.00.00"_cp1252;
  try {
    Application.CreateForm(Form1);
  } catch (const std::exception& e) {
    Application.ShowLastResortError(e);
    return 1;
  }
  Application.Run();
  return Application.ExitCode;
}
