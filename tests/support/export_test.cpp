/*
 * Drives an export the way a user does and reads back what it left behind. Tick sets the check
 * boxes, Export posts the click and runs the queue until it is handled, and only then do
 * ExportLines and Messages have results to show. Fields splits one of those lines further.
 */
#include "tests/support/export_test.h"

#include "exchange/exchange_folders.h"

// The global settings are copied before the comma is set, so the destructor can restore them.
ExportTest::ExportTest() : savedSettings_(FormatSettings), window(OpenWindow(db)) {
  FormatSettings.DecimalSeparator = ',';
}

ExportTest::~ExportTest() { FormatSettings = savedSettings_; }

void ExportTest::Tick(std::initializer_list<Box> boxes) {
  for (Box box : {&TForm1::cb01, &TForm1::cb02, &TForm1::cb03, &TForm1::cb04, &TForm1::cb05, &TForm1::cb06,
                  &TForm1::cb07, &TForm1::cb08, &TForm1::cb09, &TForm1::cb10, &TForm1::cb11, &TForm1::cb13,
                  &TForm1::cb15, &TForm1::cb18, &TForm1::cb19, &TForm1::cb20, &TForm1::cb21, &TForm1::cb22})
    (window.get()->*box)->Checked = false;
  for (Box box : boxes) (window.get()->*box)->Checked = true;
}

void ExportTest::Export() {
  Application.PostClick(window->BitBtn1);
  Application.ProcessMessages();
}

std::string ExportTest::ExportFile() { return TestMachine::Read(kExportFile); }

std::vector<std::string> ExportTest::ExportLines() {
  std::vector<std::string> lines;
  const std::string bytes = ExportFile();
  // A last line without CR LF is still returned; its end is then the file's size, and at moves
  // past it and ends the loop.
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::vector<std::string> ExportTest::Messages() {
  std::vector<std::string> texts;
  for (const auto& shown : Application.ShownMessages()) texts.push_back(shown.Text);
  return texts;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  // Only text before a bar counts: "a|b|" and "a|b|c" both give a and b.
  for (std::size_t bar; (bar = line.find('|', at)) != std::string::npos; at = bar + 1)
    fields.push_back(line.substr(at, bar - at));
  return fields;
}
