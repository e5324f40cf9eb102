# The Windows build's dependencies, cross-built by scripts/build-windows into
# ZIBALTO_WINDOWS_DEPS: MariaDB Connector/C as a static library with its
# plugins inside (Windows gets no libmariadb.pc), and GoogleTest.
set(ZIBALTO_WINDOWS_DEPS "${PROJECT_SOURCE_DIR}/build-windows/deps" CACHE PATH "The cross-built dependencies")
set(ZIBALTO_MARIADB_PREFIX ${ZIBALTO_WINDOWS_DEPS}/mariadb)
if(NOT EXISTS ${ZIBALTO_MARIADB_PREFIX}/lib/mariadb/libmariadbclient.a)
  message(FATAL_ERROR "No cross-built client library in ${ZIBALTO_MARIADB_PREFIX}: build with scripts/build-windows")
endif()

find_package(ZLIB REQUIRED)
add_library(zibalto_mariadb STATIC IMPORTED)
set_target_properties(zibalto_mariadb PROPERTIES
  IMPORTED_LOCATION ${ZIBALTO_MARIADB_PREFIX}/lib/mariadb/libmariadbclient.a
  INTERFACE_INCLUDE_DIRECTORIES ${ZIBALTO_MARIADB_PREFIX}/include/mariadb
  # Sockets, the registry, Schannel for TLS, and the authentication plugins' cryptography.
  INTERFACE_LINK_LIBRARIES "ZLIB::ZLIB;ws2_32;advapi32;shlwapi;secur32;crypt32;bcrypt")

set(GTest_DIR ${ZIBALTO_WINDOWS_DEPS}/googletest/lib/cmake/GTest CACHE PATH "")
