# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the Windows program with Debian's mingw-w64: 64-bit, Unicode entry points, and one
# executable that needs no DLL beyond those Windows has.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TABULA_MINGW_PREFIX x86_64-w64-mingw32)
# The -posix compilers have std::thread and std::async; the -win32 ones do not.
set(CMAKE_C_COMPILER ${TABULA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TABULA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TABULA_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TABULA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's own runtime (libstdc++, libgcc, winpthread) linked in. The programs' entry points
# are wmain and wWinMain (-municode), which the project adds once CMake has checked the compiler
# with an ordinary main.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Only the system libraries the program uses; the compiler adds kernel32 and msvcrt itself.
set(CMAKE_CXX_STANDARD_LIBRARIES "-lgdi32 -luser32 -lwinmm -lkernel32")

# Tests run under wine through a wrapper that keeps one prefix and one server for the suite.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/win32/wine-run)
