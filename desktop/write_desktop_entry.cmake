# SPDX-License-Identifier: GPL-3.0-or-later
# Run by `cmake --install`: writes the menu entry with the program's installed path.
# DESKTOP_ENTRY_IN, DESKTOP_ENTRY_OUT and DESKTOP_ENTRY_BINDIR are set just before.
if(IS_ABSOLUTE "${DESKTOP_ENTRY_BINDIR}")
  set(TESSAROON_EXEC "${DESKTOP_ENTRY_BINDIR}/tessaroon")
else()
  set(TESSAROON_EXEC "${CMAKE_INSTALL_PREFIX}/${DESKTOP_ENTRY_BINDIR}/tessaroon")
endif()
# A path with blanks is quoted, as the desktop entry format wants.
if(TESSAROON_EXEC MATCHES "[ \t]")
  set(TESSAROON_EXEC "\"${TESSAROON_EXEC}\"")
endif()
configure_file("${DESKTOP_ENTRY_IN}" "${DESKTOP_ENTRY_OUT}" @ONLY)
