# Dependencies point one way: apps -> game -> engine, and inside the game
# navigation -> activities and screens -> framework -> core. Fails, naming
# the file and the line, when an #include points back up or sideways.
#   cmake -DROOT=<repository> -P check_includes.cmake

# Each folder, and the include prefixes its files must not use. Screens and
# activities do not include each other: a move to another screen goes
# through core/Navigation.h, which navigation/ defines, and the panel the
# activities share lives in framework/. The programs see the game through
# what core/ exports (the list of screens, the state dump, the host table).
set(folders engine game/core game/framework game/screens game/activities game/navigation apps)
set(forbidden_engine core/ framework/ screens/ activities/ navigation/ apps/ sim/ player/)
set(forbidden_game/core framework/ screens/ activities/ navigation/ apps/)
set(forbidden_game/framework screens/ activities/ navigation/ apps/)
set(forbidden_game/screens activities/ navigation/ apps/)
set(forbidden_game/activities screens/ navigation/ apps/)
set(forbidden_game/navigation apps/)
set(forbidden_apps framework/ screens/ activities/ navigation/)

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
