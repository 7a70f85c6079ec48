# SPDX-License-Identifier: GPL-3.0-or-later
# Each catalogue of the player's own strings (i18n/*.ts) is up to date with the sources and
# translates every string: lupdate is run over the sources into a copy, which must come
# out the same and with nothing unfinished. (To bring one up to date:
# `ninja -C build update_translations`, then translate what it marks unfinished.)
file(GLOB catalogues ${SOURCE_DIR}/i18n/*.ts)
if(NOT catalogues)
  message(FATAL_ERROR "no catalogue in ${SOURCE_DIR}/i18n")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
foreach(ts ${catalogues})
  get_filename_component(name ${ts} NAME)
  file(COPY ${ts} DESTINATION ${WORK_DIR})
  execute_process(COMMAND ${LUPDATE} -silent -locations none -no-obsolete ${SOURCE_DIR}/src -ts ${WORK_DIR}/${name}
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "lupdate failed on ${name}")
  endif()
  file(READ ${WORK_DIR}/${name} after)
  string(REGEX MATCHALL "<source>[^<]*</source>[ \n]*(<comment>[^<]*</comment>[ \n]*)?<translation type=\"unfinished\""
    unfinished "${after}")
  if(unfinished)
    string(REGEX REPLACE "[ \n]*(<comment>[^<]*</comment>[ \n]*)?<translation type=\"unfinished\"" "\n" unfinished "${unfinished}")
    message(FATAL_ERROR "${name}: strings with no translation:\n${unfinished}")
  endif()
  file(READ ${ts} before)
  if(NOT before STREQUAL after)
    message(FATAL_ERROR "${name} is not up to date with the sources (strings gone or changed); "
      "compare it with ${WORK_DIR}/${name}")
  endif()
endforeach()
