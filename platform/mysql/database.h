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
  // Whether the connection or the server failed rather than the statement:
  // the server was lost or cannot be reached, or it takes no writing for now
  // (shutting down, read-only, out of room or resources, locks timed out).
  bool IsConnectionFailure() const;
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
  // "Port=3306", "TIMEOUT=30" (the connect time-out in seconds),
  // "READ_TIMEOUT=n" and "WRITE_TIMEOUT=n" (seconds a read or a write of the
  // connection may wait for the server; none when absent).
  TStringList Params;
  bool LoginPrompt = false;
  // A MySQL option file read at connect, when it exists, for the user and
  // password (where those above are empty), the socket and the TLS keys of its
  // groups [client] and [OptionGroup]; nothing else of it is used (see
  // option_file.h). No other option file is read.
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
