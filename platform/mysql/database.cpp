#include "platform/mysql/database.h"

#include <mysql.h>
#include <strings.h>

#include "platform/windows/file_services.h"

TmySQLDatabase::~TmySQLDatabase() { SetConnected(false); }

std::string TmySQLDatabase::Param(const std::string& key) const {
  for (const std::string& line : Params) {
    std::size_t eq = line.find('=');
    if (eq != std::string::npos && strncasecmp(line.c_str(), key.c_str(), eq) == 0 && key.size() == eq)
      return line.substr(eq + 1);
  }
  return "";
}

void TmySQLDatabase::RaiseError() const {
  throw EmySQLDatabaseError(mysql_error(handle_), mysql_errno(handle_));
}

void TmySQLDatabase::SetConnected(bool connected) {
  if (connected == Connected()) return;
  if (!connected) {
    mysql_close(handle_);
    handle_ = nullptr;
    return;
  }
  MYSQL* mysql = mysql_init(nullptr);
  if (!mysql) throw EmySQLDatabaseError("Out of memory");
  if (ConnectOptions.count(TmySQLConnectOption::coCompress)) mysql_options(mysql, MYSQL_OPT_COMPRESS, nullptr);
  std::string timeoutText = Param("TIMEOUT");
  unsigned timeout = timeoutText.empty() ? 0 : static_cast<unsigned>(std::stoul(timeoutText));
  if (timeout) mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "latin1");
  if (!OptionFile.empty() && FileExists(OptionFile))
    mysql_options(mysql, MYSQL_READ_DEFAULT_FILE, HostPath(OptionFile).c_str());
  if (!OptionGroup.empty()) mysql_options(mysql, MYSQL_READ_DEFAULT_GROUP, OptionGroup.c_str());

  std::string portText = Param("Port");
  unsigned port = portText.empty() ? 0 : static_cast<unsigned>(std::stoul(portText));
  auto orNull = [](const std::string& s) { return s.empty() ? nullptr : s.c_str(); };
  if (!mysql_real_connect(mysql, orNull(Host), orNull(UserName), orNull(UserPassword), orNull(DatabaseName), port,
                          nullptr, 0)) {
    EmySQLDatabaseError error(mysql_error(mysql), mysql_errno(mysql));
    mysql_close(mysql);
    throw error;
  }
  handle_ = mysql;
  ++generation_;
}
