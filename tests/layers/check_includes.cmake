# Dependencies point one way: apps -> game -> engine, and inside the game
# navigation -> activities and screens -> framework -> core. Fails, naming
# the file and the line, when an #include points back up or sideways, or
# when a source file's own header (the one named as it is) stands in another
# layer than the source, so that what a layer declares is defined there.
#   cmake -DROOT=<repository> -P check_includes.cmake

# Each folder, and the include prefixes its files must not use. Screens and
# activities do not include each other: a move to another screen names it by
# its id (core/Screens.h) and the running application's table of screens
# makes it, and the panel the activities share lives in framework/. The
# programs see the game through what core/ exports (the screens' rows, the
# state dump, the host table) and start it through navigation/Startup.h, the
# entry at the top of the game, where the table of screens is known.
set(folders engine game/core game/framework game/screens game/activities game/navigation apps)
set(forbidden_engine core/ framework/ screens/ activities/ navigation/ apps/ sim/ player/)
set(forbidden_game/core framework/ screens/ activities/ navigation/ apps/)
set(forbidden_game/framework screens/ activities/ navigation/ apps/)
set(forbidden_game/screens activities/ navigation/ apps/)
set(forbidden_game/activities screens/ navigation/ apps/)
set(forbidden_game/navigation apps/)
set(forbidden_apps framework/ screens/ activities/)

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

# The layer a file belongs to: the engine's core, one backend, one folder of
# the game, one program.
function(layer_of path out)
  if(path MATCHES "^(engine/backends/[^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(path MATCHES "^(game/[^/]+|apps/[^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} engine PARENT_SCOPE)
  endif()
endfunction()

# Where an include is looked for: beside the file (quoted), then in the
# include folders of the game, the engine, its backends and the programs.
file(GLOB include_roots LIST_DIRECTORIES true RELATIVE ${ROOT} ${ROOT}/engine/backends/*/include
     ${ROOT}/apps/*/include)
list(PREPEND include_roots game engine/include)

# A source's own header is its first include when it is named as the source.
file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/engine/*.cpp ${ROOT}/game/*.cpp ${ROOT}/apps/*.cpp)
foreach(source IN LISTS sources)
  file(STRINGS ${ROOT}/${source} first REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]" LIMIT_COUNT 1)
  if(NOT first)
    continue()
  endif()
  string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" target "${first}")
  get_filename_component(stem "${source}" NAME_WE)
  get_filename_component(target_stem "${target}" NAME_WE)
  if(NOT target_stem STREQUAL stem)
    continue()
  endif()
  get_filename_component(source_dir "${source}" DIRECTORY)
  set(header "")
  foreach(root IN ITEMS ${source_dir} ${include_roots})
    if(EXISTS ${ROOT}/${root}/${target})
      file(RELATIVE_PATH header ${ROOT} ${ROOT}/${root}/${target})
      break()
    endif()
  endforeach()
  if(header)
    layer_of("${source}" source_layer)
    layer_of("${header}" header_layer)
    if(NOT header_layer STREQUAL source_layer)
      string(APPEND faults "  ${source}: its header ${header} stands in ${header_layer}, not in ${source_layer}\n")
    endif()
  endif()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes that point against the layers:\n${faults}")
endif()
message(STATUS "every include points down the layers")
