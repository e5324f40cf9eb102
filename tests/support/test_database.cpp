/*
 * Gives a test its own database and runs its SQL there. The constructor connects, drops any
 * leftover of the same name, creates the database and loads the schema; the destructor drops it
 * again. Exec and Rows share one connection, on which results must be read before the next
 * statement is sent. Failed connections and statements are thrown as std::runtime_error with the
 * server's message.
 */
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <fstream>
#include <sstream>
#include <stdexcept>

std::string TestServerOptionFile() { return std::string(ZIBALTO_TESTDB_DIR) + "/client.cnf"; }

// Takes the first line that starts with "port=", so "port=3307" gives 3307. A file that cannot be
// opened has no lines and gives the default.
unsigned ServerPort(const std::string& optionFile) {
  std::ifstream in(optionFile);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("port=", 0) == 0) return static_cast<unsigned>(std::stoul(line.substr(5)));
  return 3306;
}

unsigned TestServerPort() { return ServerPort(TestServerOptionFile()); }

MYSQL* ConnectToTestServer(const char* database, const char* host, const std::string& optionFile) {
  MYSQL* mysql = mysql_init(nullptr);
  mysql_options(mysql, MYSQL_READ_DEFAULT_FILE, optionFile.c_str());
  mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "latin1");
  const unsigned port = ServerPort(optionFile);
  // User and password are null so that those of the option file apply. CLIENT_MULTI_STATEMENTS
  // lets one Exec carry several statements, as the TestDatabase constructor needs.
  if (!mysql_real_connect(mysql, host ? host : "localhost", nullptr, nullptr, database, port, nullptr,
                          CLIENT_MULTI_STATEMENTS)) {
    // The message belongs to the connection, so it is copied before mysql_close frees it.
    std::string error = mysql_error(mysql);
    mysql_close(mysql);
    throw std::runtime_error("cannot reach the test database server (" + error + ")");
  }
  return mysql;
}

std::string NameOfRunningTest() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("t_") + (info ? std::string(info->test_suite_name()) + "_" + info->name() : "test");
  std::string clean;
  // Anything but a letter or digit becomes "_": test Saves/0 of suite Orders gives
  // "t_orders_saves_0".
  for (char c : name) clean += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
  // MySQL allows 64 characters in a database name.
  if (clean.size() <= 64) return clean;
  // Long names keep their start and a digest of the whole, so that two tests never share a database.
  char digest[16];
  std::snprintf(digest, sizeof digest, "_%08zx", std::hash<std::string>{}(clean) & 0xFFFFFFFFu);
  // 55 characters, an underscore and 8 hex digits make exactly 64.
  return clean.substr(0, 55) + digest;
}

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Reads and drops each result in turn. mysql_next_result gives -1 after the last and a positive
// number on an error, so the loop ends for both and the caller must check mysql_errno.
void Drain(MYSQL* mysql) {
  do {
    if (MYSQL_RES* res = mysql_store_result(mysql)) mysql_free_result(res);
  } while (mysql_next_result(mysql) == 0);
}

}  // namespace

TestDatabase::TestDatabase() : TestDatabase(NameOfRunningTest()) {}

TestDatabase::TestDatabase(std::string name, std::string optionFile)
    : name_(std::move(name)), optionFile_(std::move(optionFile)) {
  // Connects without choosing a database, since the named one may not exist yet.
  mysql_ = ConnectToTestServer(nullptr, nullptr, optionFile_);
  Exec("DROP DATABASE IF EXISTS " + name_ + "; CREATE DATABASE " + name_ + "; USE " + name_);
  Exec(ReadFile(ZIBALTO_SCHEMA));
}

TestDatabase::~TestDatabase() {
  if (!mysql_) return;
  // Calls the library directly because Exec throws, which a destructor must not do.
  mysql_query(mysql_, ("DROP DATABASE IF EXISTS " + name_).c_str());
  mysql_close(mysql_);
}

void TestDatabase::Reconnect() {
  mysql_close(mysql_);
  // The earlier USE ended with the old connection, so the database is chosen while connecting.
  mysql_ = ConnectToTestServer(name_.c_str(), nullptr, optionFile_);
}

void TestDatabase::Exec(const std::string& sql) {
  if (mysql_real_query(mysql_, sql.data(), sql.size()) != 0)
    throw std::runtime_error("test statement failed: " + std::string(mysql_error(mysql_)) + "\n" + sql);
  Drain(mysql_);
  // mysql_real_query reports only the first statement's error; a later one shows up while
  // draining.
  if (mysql_errno(mysql_) != 0) throw std::runtime_error("test statement failed: " + std::string(mysql_error(mysql_)));
}

std::vector<Row> TestDatabase::Rows(const std::string& sql) {
  if (mysql_real_query(mysql_, sql.data(), sql.size()) != 0)
    throw std::runtime_error("test query failed: " + std::string(mysql_error(mysql_)) + "\n" + sql);
  std::vector<Row> rows;
  MYSQL_RES* res = mysql_store_result(mysql_);
  // A statement without a result set, such as an UPDATE, ends here with no rows.
  if (!res) return rows;
  unsigned columns = mysql_num_fields(res);
  while (MYSQL_ROW row = mysql_fetch_row(res)) {
    // The lengths keep values with zero bytes whole, and a null pointer marks SQL NULL, apart from
    // an empty text.
    unsigned long* lengths = mysql_fetch_lengths(res);
    Row r;
    for (unsigned i = 0; i < columns; ++i)
      r.push_back(row[i] ? std::optional<std::string>(std::string(row[i], lengths[i])) : std::nullopt);
    rows.push_back(std::move(r));
  }
  mysql_free_result(res);
  return rows;
}

std::string TestDatabase::Scalar(const std::string& sql) {
  auto rows = Rows(sql);
  // No row gives "", which differs from the "NULL" of a null value.
  if (rows.empty() || rows[0].empty()) return "";
  return rows[0][0].value_or("NULL");
}
