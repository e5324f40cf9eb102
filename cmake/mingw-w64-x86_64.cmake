# Cross-build for 64-bit Windows with Debian's mingw-w64. The -posix compilers
# carry std::thread and std::mutex (the default win32 thread model has neither).
# Everything links statically, so the program needs no DLL beyond Windows' own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZIBALTO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZIBALTO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZIBALTO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZIBALTO_MINGW_TRIPLET}-windres)
set(CMAKE_AR /usr/bin/${ZIBALTO_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/${ZIBALTO_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers only from the mingw tree and the folders of the
# cross-built dependencies (CMAKE_PREFIX_PATH); tools from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ZIBALTO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# zlib's DLL import library sits beside libz.a, and a program linked to it
# would ask real Windows for a zlib1.dll it does not have.
set(ZLIB_USE_STATIC_LIBS ON)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
