# SPDX-License-Identifier: GPL-3.0-or-later
# Writes OUT, the stamp program and plugin share: a hash of the build's settings
# (SETTINGS) and of the content of every source that goes into either, listed one a line
# in SOURCES. Rewritten only when it changes, so nothing that includes it is rebuilt
# for a source touched but not changed.
file(STRINGS "${SOURCES}" sources)
set(all "${SETTINGS}")
foreach(source IN LISTS sources)
  file(SHA256 "${source}" hash)
  file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
  string(APPEND all "\n${name} ${hash}")
endforeach()
string(SHA256 stamp "${all}")
set(text "// Made by the build (media_stamp.cmake): this build's stamp, which the sound and movie\n// plugin and the program loading it must share.\n#pragma once\n#define TESSAROON_MEDIA_STAMP \"${stamp}\"\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${text}")
