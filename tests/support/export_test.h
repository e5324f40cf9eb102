#pragma once
// A window on a fresh back-office database, ready to export. Decimal numbers
// use a comma, as on the machines the program runs on.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/form1.h"
#include "platform/runtime/format_settings.h"
#include "tests/support/test_database.h"
#include "tests/support/test_machine.h"

using Box = TCheckBox* TForm1::*;

class ExportTest : public ::testing::Test {
 protected:
  ExportTest();
  ~ExportTest() override;

  // Ticks exactly these boxes of the window.
  void Tick(std::initializer_list<Box> boxes);
  // Clicks "Exportar" through the message queue, as the user would, and lets
  // the window handle what follows.
  void Export();
  // The export file's bytes.
  static std::string ExportFile();
  // Its lines without their CR LF.
  static std::vector<std::string> ExportLines();
  // The texts of the message boxes shown so far.
  static std::vector<std::string> Messages();

  TFormatSettings savedSettings_;
  TestMachine machine;
  TestDatabase db;
  std::unique_ptr<TForm1> window;
};

// A record's fields: the texts between its "|".
std::vector<std::string> Fields(const std::string& line);
