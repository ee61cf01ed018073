# The Debian package, built by scripts/package. Its dependencies are not written here:
# dpkg-shlibdeps reads them off the libraries the installed program links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tabula)
set(CPACK_PACKAGE_VENDOR "The Tabula developers")
set(CPACK_PACKAGE_CONTACT "The Tabula developers <tabula@tabula.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "backgammon board for two players at one computer")
set(CPACK_PACKAGE_DESCRIPTION "\
Tabula turns the whole screen into a wooden backgammon board. Two players at one computer \
drag their own checkers with the mouse, roll the two dice with a button and see how long \
they have been playing on a clock. Like a real board, it enforces no rules and keeps no score.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
