// The window: its controls at start, its keys and its log.
#include <gtest/gtest.h>

#include "app/form1.h"
#include "exchange/exchange_folders.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/format_settings.h"
#include "tests/support/received_records.h"
#include "tests/support/test_database.h"
#include "tests/support/test_machine.h"

namespace {

// The tests open the main form on a database of their own, drive it through queued keys and clicks
// or direct calls, and read the outcome from its controls, the inbox and Application. Press queues
// a key and handles the queue at once, so its effect is there when it returns; a test that wants
// input to arrive during a command queues it and lets the running command handle it. The window is
// declared last because opening it needs db, and it is therefore destroyed before the database and
// the machine. Application, the format settings and the clock are shared by the whole process.
class Window : public ::testing::Test {
 protected:
  void Press(WORD key, TShiftState shift = 0) {
    Application.PostKeyDown(window.get(), key, shift);
    Application.ProcessMessages();
  }
  TestDatabase db;
  TestMachine machine;
  std::unique_ptr<TForm1> window = OpenWindow(db);
};

}  // namespace

TEST_F(Window, AFreshWindowShowsItsControlsAsDesigned) {
  EXPECT_EQ(window->Caption, "Gerador de Arquivos");
  EXPECT_EQ(window->ClientWidth, 955);
  EXPECT_EQ(window->ClientHeight, 564);
  EXPECT_EQ(window->BorderStyle, TFormBorderStyle::bsSingle);
  EXPECT_EQ(window->BorderIcons, biSystemMenu | biMinimize);
  EXPECT_FALSE(window->KeyPreview);
  EXPECT_FALSE(window->Visible);
  for (TCheckBox* box : {window->cb01, window->cb02, window->cb03, window->cb04, window->cb05, window->cb06,
                         window->cb07, window->cb08, window->cb09, window->cb11, window->cb13, window->cb15,
                         window->cb18, window->cb19, window->cbImprimir, window->cbImportaCliente}) {
    EXPECT_TRUE(box->Checked) << box->Name;
    EXPECT_TRUE(box->Enabled) << box->Name;
  }
  for (TCheckBox* box : {window->cb10, window->cb20, window->cb21, window->cb22}) EXPECT_FALSE(box->Checked) << box->Name;
  // These two are ticked but greyed, so the user can see them and cannot change them; CheckBox19
  // below is greyed and unticked.
  EXPECT_TRUE(window->cb16->Checked && !window->cb16->Enabled);
  EXPECT_TRUE(window->cb17->Checked && !window->cb17->Enabled);
  EXPECT_TRUE(!window->CheckBox19->Checked && !window->CheckBox19->Enabled);
  EXPECT_EQ(window->cb04->Caption, "04 - Condição de Pagamento"_cp1252);
  // \xED is the cp1252 byte of "í", so this caption is checked in the same encoding as the one
  // above. The escape ends at "t", which is no hexadecimal digit.
  EXPECT_EQ(window->cb19->Caption, "19 - T\xEDtulo Financeiro");
  EXPECT_EQ(window->Label7->Caption, "Processo");
  EXPECT_EQ(window->Gauge1->Progress, 0);
  EXPECT_EQ(window->memLista->Lines.Count(), 0);
  EXPECT_EQ(window->Memo1->Lines.Count(), 0);
  EXPECT_EQ(window->BitBtn1->Caption, "Exportar");
  EXPECT_EQ(window->BitBtn2->Caption, "Importar");
}

TEST_F(Window, F3ImportsWhateverTheModifiers) {
  for (TShiftState shift : {TShiftState{0}, ssShift, ssCtrl}) {
    // The import of the pass before left the application terminated, so each pass starts it anew
    // before the check at its end can mean anything.
    Application.Initialize();
    machine.Receive("PEDIDO000001.txt", Lines({"99|"}));
    Press(VK_F3, shift);
    EXPECT_TRUE(machine.Inbox().empty());
    EXPECT_TRUE(Application.Terminated());
  }
}

TEST_F(Window, EscClosesTheWindowWithoutRunningACommand) {
  // Closing the main window ends the message loop (a window library test shows it); this one is not the main window.
  machine.Receive("PEDIDO000001.txt", Lines({"99|"}));
  // The window starts hidden, so it has to be shown first for its closing to be visible in the
  // check below.
  window->Visible = true;
  Press(VK_ESCAPE);
  EXPECT_FALSE(window->Visible);
  EXPECT_EQ(machine.Inbox().size(), 1u);
  EXPECT_TRUE(Application.ShownMessages().empty());
}

TEST_F(Window, AKeyOnAFocusedControlDoesNotReachTheWindow) {
  machine.Receive("PEDIDO000001.txt", Lines({"99|"}));
  // With KeyPreview off, the form does not see a key before the focused control does, so F3 starts
  // no import and the file stays. A check box and the list are both tried.
  window->cb01->SetFocus();
  Press(VK_F3);
  EXPECT_EQ(machine.Inbox().size(), 1u);
  window->memLista->SetFocus();
  Press(VK_F3);
  EXPECT_EQ(machine.Inbox().size(), 1u);
}

TEST_F(Window, KeysAndClicksHandledDuringTheImportStartNothingElse) {
  machine.Receive("A.txt", Lines({"99|", "99|"}));
  machine.Receive("B.txt", Lines({"99|"}));
  // The three events only wait in the queue here. The import started directly below handles them
  // while it runs, which is when a second import or an early close could happen.
  Application.PostKeyDown(window.get(), VK_F3);
  Application.PostClick(window->BitBtn2);
  Application.PostKeyDown(window.get(), VK_ESCAPE);
  window->BitBtn2Click(window->BitBtn2);
  EXPECT_TRUE(machine.Inbox().empty());  // the running import went on to its end
  // A.txt has two records and B.txt one, yet the log has two lines: it gets one for a file, not
  // for a record. A repeated import would add lines, or warn about an empty inbox.
  EXPECT_EQ(window->Memo1->Lines.Count(), 2);  // each file taken once
  EXPECT_TRUE(Application.ShownMessages().empty());
  EXPECT_TRUE(Application.Terminated());
}

TEST_F(Window, ItsConnectionIsCompressedOverTcp) {
  TmySQLDatabase* connection = window->mySQLDatabase1;
  EXPECT_EQ(connection->ConnectOptions, std::set<TmySQLConnectOption>{TmySQLConnectOption::coCompress});
  // Host and parameters matter when the connection is made, so it is closed before they change and
  // opened again afterwards.
  connection->SetConnected(false);
  // The MySQL client takes "localhost" as the local socket on Linux; the numeric address makes it
  // use TCP.
  connection->Host = "127.0.0.1";
  if (TestServerPort() != 3306) {  // a developer's second server
    // Clearing drops the timeout along with the rest of the parameters, so it is added again after
    // the port.
    connection->Params.Clear();
    connection->Params.Add("Port=" + std::to_string(TestServerPort()));
    connection->Params.Add("TIMEOUT=30");
  }
  connection->SetConnected(true);
  window->qryEu->SQL.Add("show session status like 'Compression'");
  window->qryEu->Open();
  EXPECT_EQ(window->qryEu->FieldByName("Value").AsString(), "ON");
}

TEST_F(Window, LogLinesCarryTheDateAndTime) {
  const TFormatSettings saved = FormatSettings;
  FormatSettings.DateSeparator = '/';
  FormatSettings.TimeSeparator = ':';
  // The 999 milliseconds show that the time is cut, not rounded: 15:04:05.999 is logged as
  // 15:04:05.
  SetClockHook([] { return EncodeDate(2026, 12, 18) + EncodeTime(15, 4, 5, 999); });
  window->LogLine("Importando Arquivo x");
  // Even an empty text gets its stamp, so the line ends in " - " with nothing behind it.
  window->LogLine("");
  // The picture's "/" and ":" are the system's separators.
  FormatSettings.DateSeparator = '.';
  FormatSettings.TimeSeparator = '.';
  // Single-digit day, month, hour, minute and second show the padding with zeros: 5 March, 9:07:03
  // becomes "05.03.2024 09.07.03".
  SetClockHook([] { return EncodeDate(2024, 3, 5) + EncodeTime(9, 7, 3, 0); });
  window->LogLine("Importando Arquivo y");
  // The clock hook and the format settings are global, so both are put back for the tests that
  // follow.
  SetClockHook({});
  FormatSettings = saved;
  EXPECT_EQ(std::vector<std::string>(window->Memo1->Lines.begin(), window->Memo1->Lines.end()),
            (std::vector<std::string>{"18/12/2026 15:04:05 - Importando Arquivo x", "18/12/2026 15:04:05 - ",
                                      "05.03.2024 09.07.03 - Importando Arquivo y"}));
}
