/*
 * Runs an export query and writes its rows as bar-separated records to ExchangeFile. ExportRows
 * opens the statement, sets up the gauge and calls the layout's writer for each row, which builds
 * the record with WriteField and closes it with EndRecord. ExchangeFile must already be open for
 * writing.
 */
#include "exchange/export_rows.h"

#include "app/form1.h"
#include "exchange/export_values.h"
#include "platform/windows/file_services.h"

void ForEachRow(TmySQLQuery* query, const std::function<void()>& visit) {
  for (query->First(); !query->Eof(); query->Next()) visit();
}

// Each field is flushed as soon as it is written, so that an export that
// fails leaves everything written before the failure in the file.
void TForm1::WriteField(const std::string& text) {
  ExchangeFile.Write(text);
  ExchangeFile.Write("|");
  ExchangeFile.Flush();
}

void TForm1::EndRecord() { ExchangeFile.Write("\r\n"); }

// The value is computed inside the try, before anything is written, so a failed conversion yields
// a single "0" and the later fields keep their positions.
void TForm1::WriteGuardedField(const std::function<std::string()>& value) {
  try {
    WriteField(value());
  } catch (const std::exception&) {
    WriteField("0");
  }
}

void TForm1::ExportRows(TmySQLQuery* query, const std::string& statement, const std::string& nameField,
                        const std::function<void()>& writeRecord, bool pauseAtStart) {
  OpenStatement(query, statement);
  StartProgress(query);
  if (pauseAtStart) PauseAtStart();
  ExportEachRow(query, nameField, writeRecord);
  Label7->Caption = "Processo";
}

void TForm1::StartProgress(const TmySQLQuery* query) {
  Gauge1->MinValue = 0;
  Gauge1->MaxValue = query->RecordCount();
}

void TForm1::PauseAtStart() {
  Sleep(10);
  Application.ProcessMessages();
}

void TForm1::ExportEachRow(TmySQLQuery* query, const std::string& nameField, const std::function<void()>& writeRecord) {
  for (query->First(); !query->Eof(); query->Next()) {
    writeRecord();
    Label7->Caption = FieldText(query, nameField);
    Application.ProcessMessages();
    Gauge1->Progress = query->RecNo();
  }
}
