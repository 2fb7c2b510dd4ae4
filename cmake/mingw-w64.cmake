# Cross-builds for 64-bit Windows with Debian's mingw-w64 (posix thread model: the win32
# one has no std::mutex or std::thread).
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DVENCORA_WINDOWS_DEPS=<pasta> …
# VENCORA_WINDOWS_DEPS is the folder scripts/windows/dependencias.sh printed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_ALVO x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${MINGW_ALVO}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_ALVO}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_ALVO}-windres)
set(CMAKE_AR ${MINGW_ALVO}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${MINGW_ALVO}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT VENCORA_WINDOWS_DEPS AND DEFINED ENV{VENCORA_WINDOWS_DEPS})
  set(VENCORA_WINDOWS_DEPS "$ENV{VENCORA_WINDOWS_DEPS}")
endif()
# try_compile projects see the same folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VENCORA_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_ALVO} ${VENCORA_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

# One exe with no libstdc++, libgcc or winpthread DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Wine through our wrapper, which never falls back to the user's ~/.wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows/wine.sh)
