# Dependencies point one way: apps -> game -> engine, and inside the game
# activities and screens -> framework -> core. Fails, naming the file and the
# line, when an #include points back up.
#   cmake -DROOT=<repository> -P check_includes.cmake

# Each folder, and the include prefixes its files must not use.
set(folders engine game/core game/framework game/screens game/activities)
set(forbidden_engine core/ framework/ screens/ activities/ apps/ sim/ player/)
set(forbidden_game/core framework/ screens/ activities/ apps/)
set(forbidden_game/framework screens/ activities/ apps/)
set(forbidden_game/screens activities/ apps/)
set(forbidden_game/activities apps/)
# The one file that may name the activity screens from screens/: it makes the
# scenes the navigation functions of core/Navigation.h switch to.
set(screens_to_activities_allowed "game/screens/Navigation.cpp")

set(faults "")
foreach(folder IN LISTS folders)
  set(forbidden ${forbidden_${folder}})
  file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(f IN LISTS files)
    file(STRINGS ${ROOT}/${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" target "${line}")
      foreach(prefix IN LISTS forbidden)
        string(FIND "${target}" "${prefix}" at)
        if(at EQUAL 0)
          if(prefix STREQUAL "activities/" AND f STREQUAL screens_to_activities_allowed)
            continue()
          endif()
          string(APPEND faults "  ${f}: #include ${target} (${folder} must not include ${prefix})\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes that point against the layers:\n${faults}")
endif()
message(STATUS "every include points down the layers")
