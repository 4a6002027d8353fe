# Plays one scenario through the runner in a fresh folder and compares its
# trace and every dump it writes, byte for byte, with the kept copies.
# Usage: cmake -DSIM=... -DSCRIPT=... -DGOLDEN=... -DWORK=... [-DSIM_ARGS="..."] [-DUPDATE=1] -P compare.cmake
# SIM_ARGS: more runner options, separated by spaces. ALLOW_WARNINGS: the
# runner may write warnings (e.g. for a host method marked missing).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
separate_arguments(sim_args UNIX_COMMAND "${SIM_ARGS}")
execute_process(COMMAND "${SIM}" ${sim_args} --trace trace.txt "${SCRIPT}"
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "runner exited ${status}: ${err}")
endif()
if(NOT err STREQUAL "" AND NOT ALLOW_WARNINGS)
  message(FATAL_ERROR "runner wrote to standard error: ${err}")
endif()
file(GLOB produced RELATIVE "${WORK}" "${WORK}/*")
if(UPDATE)
  file(REMOVE_RECURSE "${GOLDEN}")
  file(MAKE_DIRECTORY "${GOLDEN}")
  foreach(f IN LISTS produced)
    file(COPY "${WORK}/${f}" DESTINATION "${GOLDEN}")
  endforeach()
  message(STATUS "kept ${produced} in ${GOLDEN}")
  return()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/compare-folders.cmake)
gf_compare_folders("${GOLDEN}" "${WORK}" expected produced failed)
if(NOT produced STREQUAL expected)
  message(FATAL_ERROR "files differ: wrote [${produced}], expected [${expected}]; if the change is meant, "
                      "scripts/update-golden rewrites every golden")
endif()
if(failed)
  # What changed, as a reviewer sees it in the diff: the first lines of each
  # differing file's unified diff (kept, then now).
  set(shown "")
  foreach(f IN LISTS failed)
    execute_process(COMMAND diff -u --label "kept ${GOLDEN}/${f}" --label "now ${WORK}/${f}" "${GOLDEN}/${f}"
                            "${WORK}/${f}" OUTPUT_VARIABLE difference ERROR_QUIET)
    string(LENGTH "${difference}" length)
    if(length GREATER 4000)
      string(SUBSTRING "${difference}" 0 4000 difference)
      string(APPEND difference "\n... (diff ${GOLDEN}/${f} ${WORK}/${f} shows the rest)\n")
    endif()
    string(APPEND shown "${difference}")
  endforeach()
  message(NOTICE "${shown}")
  message(FATAL_ERROR "differs from the kept copy: ${failed} (above: - kept, + now). If the change of "
                      "behaviour is meant, scripts/update-golden rewrites every golden; review its diff with the "
                      "change.")
endif()
file(REMOVE_RECURSE "${WORK}")
