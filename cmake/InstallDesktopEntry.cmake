# Run by `cmake --install` (and by CPack): writes the desktop entry with Exec= naming the program
# where this installation puts it, so that `--prefix` chosen at install time is the one named.
# KWin lets only the program so named use its screenshot interface. A path with a space or a
# reserved character is quoted and escaped as Exec= wants (the string's escapes apply before the
# quoting's). Expects TINTORA_ENTRY_TEMPLATE, TINTORA_ENTRY_NAME, TINTORA_BINDIR and TINTORA_DATADIR.
if(IS_ABSOLUTE "${TINTORA_BINDIR}")
  set(TINTORA_DESKTOP_EXEC "${TINTORA_BINDIR}/tintora")
else()
  set(TINTORA_DESKTOP_EXEC "${CMAKE_INSTALL_PREFIX}/${TINTORA_BINDIR}/tintora")
endif()
if(TINTORA_DESKTOP_EXEC MATCHES "[^A-Za-z0-9_./+-]")
  string(REGEX REPLACE "([\"`$\\])" "\\\\\\1" quoted "${TINTORA_DESKTOP_EXEC}")
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  string(REPLACE "%" "%%" quoted "${quoted}")
  set(TINTORA_DESKTOP_EXEC "\"${quoted}\"")
endif()
if(IS_ABSOLUTE "${TINTORA_DATADIR}")
  set(entry "$ENV{DESTDIR}${TINTORA_DATADIR}/applications/${TINTORA_ENTRY_NAME}")
else()
  set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${TINTORA_DATADIR}/applications/${TINTORA_ENTRY_NAME}")
endif()
message(STATUS "Installing: ${entry}")
configure_file("${TINTORA_ENTRY_TEMPLATE}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
