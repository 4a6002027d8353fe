# Usage: cmake -DHOST_CALLS= -DJAVA= -DCHECK= -DCLASSES= -DLIST= -DRULES= -P signatures.cmake
execute_process(COMMAND "${HOST_CALLS}" OUTPUT_FILE "${LIST}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "host_calls exited ${status}")
endif()
execute_process(COMMAND "${JAVA}" -XX:-UsePerfData -cp "${CHECK}" SignatureCheck "${CLASSES}" "${LIST}" "${RULES}" RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the Android host activity does not match the game's host table")
endif()
