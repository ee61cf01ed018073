# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows configuration, cross-built with cmake/mingw-w64-x86_64.cmake: the layer's parts that
# need no toolkit, the Win32 backend, the resources, and their tests under wine.
enable_language(RC)
set(TABULA_APP_ID org.tabula.Tabula)
option(TABULA_BUILD_TESTS "Build the Windows tests" ON)

add_compile_options(-Wall -Wextra -municode)
# Windows 10's API (per-monitor scales); no min and max macros; the wide-character functions.
add_compile_definitions(WINVER=0x0A00 _WIN32_WINNT=0x0A00 NOMINMAX WIN32_LEAN_AND_MEAN UNICODE _UNICODE)

# Every neutral folder of the layer, compiled with no toolkit at all, then the backend under them.
add_subdirectory(platform/core)
add_subdirectory(platform/graphics)
add_subdirectory(platform/drawing)
add_subdirectory(platform/backend)
add_subdirectory(platform/definitions)
add_subdirectory(platform/components)
add_subdirectory(platform/system)
add_subdirectory(platform/controls)
add_subdirectory(platform/forms)
add_subdirectory(platform/application)
add_subdirectory(platform/win32)
# Backend() makes the Win32 backend, which the link finds after the interface.
target_link_libraries(tabula_backend PRIVATE tabula_win32)
add_library(tabula_platform INTERFACE)
target_link_libraries(tabula_platform INTERFACE tabula_application tabula_win32)

# The three windows, from the Linux program's own sources, and the program: a window of the
# system's (no console), with the definitions, pictures, fonts, icon and version as resources.
add_library(tabula_windows STATIC)
target_include_directories(tabula_windows PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tabula_windows PUBLIC tabula_platform)
add_subdirectory(board)
add_subdirectory(splash)
add_subdirectory(about)
add_subdirectory(assets)
add_subdirectory(shell)
set_target_properties(tabula PROPERTIES WIN32_EXECUTABLE ON)
target_link_libraries(tabula PRIVATE tabula_win32_resources)

enable_testing()
if(TABULA_BUILD_TESTS)
  # How every test runs under wine: in the suite's one prefix (tests/win32/wine-run).
  set(TABULA_WINE_RUN ${CMAKE_SOURCE_DIR}/tests/win32/wine-run)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(TABULA_WINE_ENV "TABULA_WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix" "PYTHONPATH=${CMAKE_SOURCE_DIR}/tests/lib"
      PYTHONDONTWRITEBYTECODE=1)
  add_subdirectory(tests/win32)
  # The neutral layer's own tests, the same sources as on Linux, each one test under wine. They
  # take their turns on a display too: the first program in the prefix starts its services and
  # its desktop, which keep that program's files (a test's pipe) and display.
  add_subdirectory(tests/unit/graphics)
  add_subdirectory(tests/unit/definitions)
  tabula_wine_test(NAME win32_graphics_tests COMMAND ${TABULA_WINE_RUN} $<TARGET_FILE:graphics_tests> DISPLAY)
  tabula_wine_test(NAME win32_definition_tests COMMAND ${TABULA_WINE_RUN} $<TARGET_FILE:definition_tests> DISPLAY)
endif()
