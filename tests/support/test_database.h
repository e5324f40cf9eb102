#pragma once
// A fresh database with the back-office schema on the test server, dropped at
// the end of the test. Reads and writes go through a connection of its own in
// Windows-1252 (latin1), so that bytes compare as the program sends them.
#include <mysql.h>

#include <optional>
#include <string>
#include <vector>

using Row = std::vector<std::optional<std::string>>;

// The option file with the test server's user, password and socket.
std::string TestServerOptionFile();
// The TCP port of the server of an option file (3306 unless it names another).
unsigned ServerPort(const std::string& optionFile);
// The TCP port the test server listens on (3306 unless a developer moved it).
unsigned TestServerPort();

class TestDatabase {
 public:
  TestDatabase();  // named after the running test
  // On the server of that option file (the test server's by default).
  explicit TestDatabase(std::string name, std::string optionFile = TestServerOptionFile());
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  const std::string& Name() const { return name_; }
  // A new connection of its own, after its server was restarted.
  void Reconnect();
  void Exec(const std::string& sql);
  std::vector<Row> Rows(const std::string& sql);
  // The first column of the first row; "NULL" for a null.
  std::string Scalar(const std::string& sql);
  MYSQL* Connection() const { return mysql_; }

 private:
  std::string name_;
  std::string optionFile_;
  MYSQL* mysql_ = nullptr;
};

// A connection of its own to the test server (or that of the option file), in latin1.
MYSQL* ConnectToTestServer(const char* database = nullptr, const char* host = nullptr,
                           const std::string& optionFile = TestServerOptionFile());

// The name of the running test, fit for a database name.
std::string NameOfRunningTest();
