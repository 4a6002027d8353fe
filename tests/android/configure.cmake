# The native library's CMake in its Android form (ANDROID set, the desktop's
# compiler and CMake packages standing in for the NDK and the fetched
# sources): it must configure and generate.
# Usage: cmake -DSOURCE= -DBINARY= -DCXX= -P configure.cmake
file(REMOVE_RECURSE "${BINARY}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${BINARY}" -DANDROID=ON "-DCMAKE_CXX_COMPILER=${CXX}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the Android configure failed:\n${out}\n${err}")
endif()
file(REMOVE_RECURSE "${BINARY}")
