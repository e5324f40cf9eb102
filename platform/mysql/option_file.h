#pragma once
// What a MySQL option file may give the connection: the installation's
// identity and transport, and nothing else. Only these keys of the groups
// [client] and [<group>] are taken (the later one wins); every other key
// (host, database, port, character set, time-outs, plug-ins and their folder)
// stays with the program, and "!include" lines are not followed.
#include <string>
#include <utility>
#include <vector>

struct TmySQLOptionFile {
  std::string user;
  std::string password;
  std::string socket;
  // The TLS keys as written ("ssl-ca", "ssl-cert", ..., "tls-version"), with
  // their values; "ssl" and "ssl-verify-server-cert" take "1" when set bare.
  std::vector<std::pair<std::string, std::string>> tls;
};

// Reads the file. Raises EmySQLDatabaseError when it cannot be read, or when
// users other than its owner may change it: such a file is refused, as the
// MySQL clients refuse it.
TmySQLOptionFile ReadMySQLOptionFile(const std::string& path, const std::string& group);
