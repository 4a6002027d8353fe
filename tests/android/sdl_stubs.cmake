# The check of SDL's activity stand-in (check/SdlStubCheck.java) on two
# sources of our own: one that agrees with the stand-in, one that does not
# (another result, a final method, a missing one), which it must refuse
# naming each. The real SDLActivity.java is checked by fetch-sources.sh.
# Usage: cmake -DJAVA= -DCHECK= -DCLASSES= -DFIXTURES= -P sdl_stubs.cmake
execute_process(COMMAND "${JAVA}" -XX:-UsePerfData -cp "${CHECK}" SdlStubCheck "${CLASSES}"
                        "${FIXTURES}/agrees/SDLActivity.java"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a release that agrees is refused:\n${out}${err}")
endif()
execute_process(COMMAND "${JAVA}" -XX:-UsePerfData -cp "${CHECK}" SdlStubCheck "${CLASSES}"
                        "${FIXTURES}/differs/SDLActivity.java"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status EQUAL 0)
  message(FATAL_ERROR "a release that differs passes:\n${out}${err}")
endif()
foreach(expected "getLibraries() returns String there" "onCreate(Bundle) is final there"
                 "declares no onDestroy()")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the refusal does not say \"${expected}\":\n${out}${err}")
  endif()
endforeach()
message(STATUS "the stand-in check accepts the agreeing source and names what the other gets wrong")
