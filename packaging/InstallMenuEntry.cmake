# SPDX-License-Identifier: GPL-3.0-or-later
# Run by `cmake --install`: installs the menu entry with the program's full path in its Exec key,
# which is known only once the prefix is. TABULA_ENTRY (the source entry), TABULA_ENTRY_OUT (where
# the filled-in copy is written) and TABULA_PROGRAM (the program, relative to the prefix) are set
# by the install rules before this runs.
set(program "${CMAKE_INSTALL_PREFIX}/${TABULA_PROGRAM}")
# Quoting as desktop entries have it: a path with characters other than these goes in
# double quotes, with " ` $ and \ escaped by a backslash; then every backslash of the value is
# doubled, as in any string of the entry.
if(program MATCHES "[^A-Za-z0-9_/.+,:=@%-]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" program "${program}")
  set(program "\"${program}\"")
  string(REPLACE "\\" "\\\\" program "${program}")
endif()
file(READ "${TABULA_ENTRY}" entry)
string(REPLACE "\nExec=tabula\n" "\nExec=${program}\n" filled "${entry}")
if(filled STREQUAL entry)
  message(FATAL_ERROR "${TABULA_ENTRY} has no line Exec=tabula to fill in")
endif()
file(WRITE "${TABULA_ENTRY_OUT}" "${filled}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${TABULA_ENTRY_DIR}" TYPE FILE FILES "${TABULA_ENTRY_OUT}")
