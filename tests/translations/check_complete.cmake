# Fails when a text the user reads has no finished translation in one of the
# .ts files: lupdate reads the current sources into a copy of each file, as
# the update_translations target would, and every text it finds new, changed
# or without a translation counts. So a new tr() cannot ship untranslated.
#
# cmake -DLUPDATE=... -DLRELEASE=... -DPROJECT_CMAKE=... -DPROJECT_SCRIPT=...
#       -DTS_FILES=a.ts;b.ts -DLUPDATE_OPTIONS=... -DWORK_DIR=... -P check_complete.cmake

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# The list of sources the build keeps for lupdate, with the copies as its .ts files.
execute_process(
  COMMAND "${CMAKE_COMMAND}" "-DIN_FILE=${PROJECT_CMAKE}" "-DOUT_FILE=${WORK_DIR}/project.json"
          -P "${PROJECT_SCRIPT}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "could not write the lupdate project file")
endif()

set(failed FALSE)
foreach(ts IN LISTS TS_FILES)
  get_filename_component(name "${ts}" NAME)
  set(copy "${WORK_DIR}/${name}")
  configure_file("${ts}" "${copy}" COPYONLY)
  execute_process(
    COMMAND "${LUPDATE}" -project "${WORK_DIR}/project.json" ${LUPDATE_OPTIONS} -ts "${copy}"
    RESULT_VARIABLE result OUTPUT_VARIABLE lupdate_output ERROR_VARIABLE lupdate_output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed on ${name}:\n${lupdate_output}")
  endif()

  # Name every text that still wants a translation.
  file(STRINGS "${copy}" lines ENCODING UTF-8)
  set(context "")
  set(source "")
  set(missing "")
  foreach(line IN LISTS lines)
    if(line MATCHES "<name>(.*)</name>")
      set(context "${CMAKE_MATCH_1}")
    elseif(line MATCHES "<source>(.*)")
      set(source "${CMAKE_MATCH_1}")
    elseif(line MATCHES "<translation type=\"unfinished\"" OR line MATCHES "<translation></translation>")
      string(REGEX REPLACE "</source>$" "" source "${source}")
      list(APPEND missing "  ${context}: ${source}")
    endif()
  endforeach()
  if(missing)
    set(failed TRUE)
    list(LENGTH missing count)
    list(JOIN missing "\n" listed)
    message("${name}: ${count} text(s) without a finished translation:\n${listed}")
  else()
    message("${name}: every text is translated")
  endif()
endforeach()

if(failed)
  message(FATAL_ERROR "Translate them: build the update_translations target, then fill in the .ts file "
                      "with Qt Linguist (linguist-qt6) or an editor, leaving no translation unfinished.")
endif()
