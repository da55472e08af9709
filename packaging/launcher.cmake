# Install time: writes the quor command for the prefix being installed into, the program
# directory quoted for the shell.
set(QUOR_PROGRAM_DIR "${CMAKE_INSTALL_PREFIX}/${QUOR_PROGRAM_SUBDIR}")
string(REPLACE "'" "'\\''" QUOR_PROGRAM_DIR "${QUOR_PROGRAM_DIR}")
configure_file("${QUOR_LAUNCHER_TEMPLATE}" "${QUOR_LAUNCHER}" @ONLY)
