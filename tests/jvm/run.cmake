# The JVM host test: the harness in a Java VM with JNI checking on, then the
# runner on the same script with the same host answers (scale 0.9, no
# extiDialog): the trace and every dump must be the same.
# Usage: cmake -DJAVA= -DSIM= -DHOST_CALLS= -DLIBRARY= -DAPP= -DHARNESS= -DSCRIPT= -DWORK= -DCOMPARE= -P run.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/jvm")
# The game's host table, which the harness expects the host class to see called.
execute_process(COMMAND "${HOST_CALLS}" OUTPUT_FILE "${WORK}/host-calls.txt" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "host_calls exited ${status}")
endif()

# The harness's own files (store, warnings) beside the run's folder, which
# holds the trace and the dumps only, as the runner's does.
execute_process(COMMAND "${JAVA}" -XX:-UsePerfData -Xcheck:jni -cp "${HARNESS}" org.glimmerfall.harness.JvmHostTest
                        "${APP}" "${LIBRARY}" "${SCRIPT}" "${WORK}/jvm" "${WORK}" "${WORK}/host-calls.txt"
                WORKING_DIRECTORY "${WORK}/jvm" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the Java VM exited ${status}: ${err}")
endif()
# What checked JNI reports (a call made while an exception is pending, a bad
# reference) is a fault even when nothing crashed.
if(out MATCHES "in native method" OR err MATCHES "in native method")
  message(FATAL_ERROR "checked JNI reported a misuse:\n${out}\n${err}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -DSIM=${SIM} -DSCRIPT=${SCRIPT} -DGOLDEN=${WORK}/jvm -DWORK=${WORK}/runner
                        "-DSIM_ARGS=--host-scale 0.9 --host-missing extiDialog" -DALLOW_WARNINGS=1 -P "${COMPARE}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the JVM run differs from the runner's run of the same script")
endif()
file(REMOVE_RECURSE "${WORK}")
