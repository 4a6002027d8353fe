# Fuzzes one target: cmake -DFUZZER=... -DSEEDS=a|b -DDICT=... -DWORK=... -P run.cmake
#
# Runs for GF_FUZZ_SECONDS seconds (60 unless set; 0 runs every seed once and
# stops). What the fuzzer finds stays in WORK/corpus, so the next run goes on
# from there; a crashing input is kept as WORK/crash-* (or leak-*, timeout-*)
# and replays with `FUZZER FILE`. Prints one line of figures; on a failure the
# end of the fuzzer's log.
set(seconds 60)
if(DEFINED ENV{GF_FUZZ_SECONDS})
  set(seconds $ENV{GF_FUZZ_SECONDS})
endif()
if(NOT seconds MATCHES "^[0-9]+$")
  message(FATAL_ERROR "GF_FUZZ_SECONDS must be a whole number of seconds, not '${seconds}'")
endif()
string(REPLACE "|" ";" seeds "${SEEDS}")
get_filename_component(name ${FUZZER} NAME)
file(MAKE_DIRECTORY ${WORK}/corpus)
set(log ${WORK}/last-run.log)

if(seconds EQUAL 0)
  set(how -runs=0)
else()
  set(how -max_total_time=${seconds})
endif()
# A single input that takes 10 s is a hang. Memory keeps libFuzzer's own
# limit (2 GB): ASan's quarantine and the corpus take a few hundred MB.
execute_process(COMMAND ${FUZZER} ${how} -timeout=10 -print_final_stats=1
                        -dict=${DICT} -artifact_prefix=${WORK}/ ${WORK}/corpus ${seeds}
                RESULT_VARIABLE status OUTPUT_FILE ${log} ERROR_FILE ${log})

# Only the figure lines: others may hold brackets or semicolons (inputs
# quoted in the log), which CMake lists do not take.
file(STRINGS ${log} lines REGEX "^(#[0-9]+\t(INITED|DONE) |Done [0-9]+ runs)")
set(runs "?")
set(took "?")
set(coverage "")
foreach(line IN LISTS lines)
  if(line MATCHES "^Done ([0-9]+) runs in ([0-9]+) second")
    set(runs ${CMAKE_MATCH_1})
    set(took ${CMAKE_MATCH_2})
  elseif(line MATCHES "(cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9a-zA-Z]+)")
    set(coverage ${CMAKE_MATCH_1})
  endif()
endforeach()
if(NOT status EQUAL 0)
  file(READ ${log} text)
  string(LENGTH "${text}" length)
  if(length GREATER 8000)
    math(EXPR from "${length} - 8000")
    string(SUBSTRING "${text}" ${from} -1 text)
  endif()
  file(GLOB found ${WORK}/crash-* ${WORK}/leak-* ${WORK}/timeout-* ${WORK}/oom-*)
  message("${text}")
  message("${name} failed (exit ${status}); the input it kept: ${found}")
  message("replay it with: ${FUZZER} FILE; the whole log: ${log}")
  message(FATAL_ERROR "${name} failed")
endif()
if(seconds EQUAL 0)
  message("${name}: every seed ran, ${coverage}")
else()
  message("${name}: ${runs} runs in ${took} s, ${coverage}")
endif()
