#pragma once
// The MySQL connection component, over MariaDB Connector/C.
#include <set>
#include <string>

#include "platform/runtime/exceptions.h"
#include "platform/runtime/string_list.h"
#include "platform/vcl/classes.h"

struct st_mysql;

class EmySQLDatabaseError : public EDatabaseError {
 public:
  EmySQLDatabaseError(const std::string& message, unsigned errorCode = 0)
      : EDatabaseError(message), ErrorCode(errorCode) {}
  const char* ClassName() const override { return "EmySQLDatabaseError"; }
  unsigned ErrorCode;
};

enum class TmySQLConnectOption { coCompress };

class TmySQLDatabase : public TComponent {
 public:
  explicit TmySQLDatabase(TComponent* owner) : TComponent(owner) {}
  ~TmySQLDatabase() override;

  std::string Host;
  std::string DatabaseName;
  // Empty: taken from the option files.
  std::string UserName;
  std::string UserPassword;
  std::set<TmySQLConnectOption> ConnectOptions;
  // "Port=3306", "TIMEOUT=30" (the connect time-out in seconds).
  TStringList Params;
  bool LoginPrompt = false;
  // A MySQL option file read at connect, when it exists, with the groups
  // [client] and [OptionGroup]; otherwise the client library's standard
  // option files with those groups. Host, database and port set here take
  // precedence over the files.
  std::string OptionFile;
  std::string OptionGroup;

  bool Connected() const { return handle_ != nullptr; }
  // Connects or disconnects. A failed connect raises EmySQLDatabaseError.
  void SetConnected(bool connected);

  // For the query components.
  st_mysql* Handle() const { return handle_; }
  // Changes at every connect, so that queries know their prepared statements are gone.
  unsigned Generation() const { return generation_; }
  [[noreturn]] void RaiseError() const;

 private:
  std::string Param(const std::string& key) const;
  st_mysql* handle_ = nullptr;
  unsigned generation_ = 0;
};
