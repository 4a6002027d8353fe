# The page's asset folder with an art folder: the game's own assets (without
# the list of names) and over them the art folder's files of the names the
# game uses (asset-names.txt), so that a file of the art wins as in every
# build and nothing else of the folder goes into the page. LIST, the staged
# folder's listing (each file's name, size and SHA-256), changes only when
# the folder does, and the page is linked again only then.
# Usage: cmake -DASSETS=... -DART=... -DOUT=... -DLIST=... -P stage-assets.cmake
file(STRINGS "${ASSETS}/asset-names.txt" lines ENCODING UTF-8)
set(staged "")
file(REMOVE_RECURSE "${OUT}")
file(COPY "${ASSETS}/" DESTINATION "${OUT}" PATTERN asset-names.txt EXCLUDE)
foreach(line IN LISTS lines)
  if(line STREQUAL "" OR line MATCHES "^[#[]")
    continue()
  endif()
  # Only the game's own names are looked up in the art folder: nothing of it
  # is taken by a name or pattern of its own.
  # As the engine looks: in the folder, then in its particles folder.
  if(EXISTS "${ART}/${line}" AND NOT IS_DIRECTORY "${ART}/${line}")
    file(COPY_FILE "${ART}/${line}" "${OUT}/${line}")
  elseif(EXISTS "${ART}/particles/${line}" AND NOT IS_DIRECTORY "${ART}/particles/${line}")
    file(COPY_FILE "${ART}/particles/${line}" "${OUT}/${line}")
  endif()
endforeach()
file(GLOB_RECURSE files RELATIVE "${OUT}" "${OUT}/*")
list(SORT files)
foreach(f IN LISTS files)
  file(SIZE "${OUT}/${f}" size)
  file(SHA256 "${OUT}/${f}" sum)
  string(APPEND staged "${f}\t${size}\t${sum}\n")
endforeach()
set(old "")
if(EXISTS "${LIST}")
  file(READ "${LIST}" old)
endif()
if(NOT old STREQUAL staged)
  file(WRITE "${LIST}" "${staged}")
endif()
