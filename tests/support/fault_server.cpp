/*
 * Controls the fault server by running the test database script with a command and the server's
 * directory; any exit status but zero becomes an exception.
 */
#include "tests/support/fault_server.h"

#include <cstdlib>
#include <stdexcept>

std::string FaultServerOptionFile() { return std::string(ZIBALTO_FAULTDB_DIR) + "/client.cnf"; }

void ChangeFaultServer(const std::string& command) {
  const std::string line = std::string(ZIBALTO_TESTDB_SCRIPT) + " " + command + " '" + ZIBALTO_FAULTDB_DIR + "'";
  if (std::system(line.c_str()) != 0) throw std::runtime_error("cannot " + command + " the fault server");
}
