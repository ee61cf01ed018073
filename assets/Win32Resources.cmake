# The Windows program's resources, from the same files as the Linux build's: every definition,
# bitmap, region and font as RCDATA under its file name; each JPEG decoded on the build machine
# by the host's libjpeg into a bitmap named after it ("board.jpg.bmp"), so that the program shows
# the Linux build's pixels; the icon; the version; and the manifest. The resource object is
# linked into each program that needs them.

# A tool for the build machine, compiled with its own compiler: the cross compiler's programs
# cannot run here but under wine.
find_program(TABULA_HOST_CXX NAMES c++ g++ REQUIRED)
set(TABULA_RESOURCE_TOOL ${CMAKE_CURRENT_BINARY_DIR}/ResourceTool)
set(TABULA_RESOURCE_TOOL_SOURCE ${CMAKE_SOURCE_DIR}/tools/win32-resources/ResourceTool.cpp)
add_custom_command(OUTPUT ${TABULA_RESOURCE_TOOL}
  COMMAND ${TABULA_HOST_CXX} -std=c++17 -O2 -Wall -Wextra ${TABULA_RESOURCE_TOOL_SOURCE} -ljpeg
          -o ${TABULA_RESOURCE_TOOL}
  DEPENDS ${TABULA_RESOURCE_TOOL_SOURCE}
  COMMENT "Building the resource tool for the build machine"
  VERBATIM)

set(TABULA_RC_DIR ${CMAKE_CURRENT_BINARY_DIR}/win32)
set(TABULA_RC_FILES)
set(TABULA_RC_ENTRIES)
foreach(asset IN LISTS TABULA_ASSETS TABULA_FONTS)
  get_filename_component(name ${asset} NAME)
  if(name MATCHES "\\.jpg$")
    set(decoded ${TABULA_RC_DIR}/${name}.bmp)
    add_custom_command(OUTPUT ${decoded}
      COMMAND ${TABULA_RESOURCE_TOOL} jpeg-to-bmp ${asset} ${decoded}
      DEPENDS ${TABULA_RESOURCE_TOOL} ${asset}
      COMMENT "Decoding ${name} for the Windows program"
      VERBATIM)
    set(name ${name}.bmp)
    set(asset ${decoded})
  endif()
  list(APPEND TABULA_RC_FILES ${asset})
  # Each entry starts with its language: windres joins a file's string to the next entry's name
  # string as C joins adjacent literals, and the statement keeps them apart.
  string(APPEND TABULA_RC_ENTRIES "LANGUAGE LANG_NEUTRAL, SUBLANG_NEUTRAL\n\"${name}\" RCDATA \"${asset}\"\n")
endforeach()

# Icon pictures up to 256 pixels, as Windows shows them in Explorer and Alt+Tab.
set(TABULA_RC_ICON ${TABULA_RC_DIR}/tabula.ico)
set(TABULA_RC_ICON_PNGS ${TABULA_ICONS} ${TABULA_ICON_DIR}/256x256/apps/${TABULA_APP_ID}.png)
add_custom_command(OUTPUT ${TABULA_RC_ICON}
  COMMAND ${TABULA_RESOURCE_TOOL} icon ${TABULA_RC_ICON} ${TABULA_RC_ICON_PNGS}
  DEPENDS ${TABULA_RESOURCE_TOOL} ${TABULA_RC_ICON_PNGS}
  COMMENT "Packing the program's icon"
  VERBATIM)
list(APPEND TABULA_RC_FILES ${TABULA_RC_ICON})

set(TABULA_RC_MANIFEST ${TABULA_RC_DIR}/tabula.manifest)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/win32/tabula.manifest.in ${TABULA_RC_MANIFEST} @ONLY)
list(APPEND TABULA_RC_FILES ${TABULA_RC_MANIFEST})
set(TABULA_RC_SCRIPT ${TABULA_RC_DIR}/tabula.rc)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/win32/tabula.rc.in ${TABULA_RC_SCRIPT} @ONLY)

add_library(tabula_win32_resources OBJECT ${TABULA_RC_SCRIPT})
# windres reads the files the script names while it compiles it.
set_source_files_properties(${TABULA_RC_SCRIPT} PROPERTIES OBJECT_DEPENDS "${TABULA_RC_FILES}")
