# WebAssembly with the distribution's Emscripten (apt-get install
# emscripten): its own toolchain file, found from emcc, plus what these
# machines need around it.
#
# emcc runs its JavaScript optimiser under node at link time. That node is
# whichever one is on the path, and when it is not the distribution's it
# does not search the distribution's folder of node modules, where the
# optimiser's parser (acorn) lives: every link then fails. The links here
# run with NODE_PATH pointing at that folder.
find_program(GF_EMCC emcc REQUIRED)
file(REAL_PATH "${GF_EMCC}" gf_emcc_real)
get_filename_component(gf_emscripten_root "${gf_emcc_real}" DIRECTORY)
# Debian's emcc is a wrapper in the root's wrapper/ folder.
if(NOT EXISTS "${gf_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")
  get_filename_component(gf_emscripten_root "${gf_emscripten_root}" DIRECTORY)
endif()
set(GF_EMSCRIPTEN_ROOT "${gf_emscripten_root}" CACHE PATH "Emscripten's root (its toolchain file is in cmake/Modules/Platform)")
if(NOT EXISTS "${GF_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
  message(FATAL_ERROR "Emscripten's toolchain file is not under ${GF_EMSCRIPTEN_ROOT}; set GF_EMSCRIPTEN_ROOT")
endif()

# The folder of node modules that holds acorn, the one emscripten depends on.
if(NOT GF_NODE_MODULES)
  foreach(dir /usr/share/nodejs /usr/lib/nodejs /usr/lib/node_modules)
    if(EXISTS "${dir}/acorn/package.json")
      set(GF_NODE_MODULES "${dir}")
      break()
    endif()
  endforeach()
endif()
set(GF_NODE_MODULES "${GF_NODE_MODULES}" CACHE PATH "The distribution's folder of node modules (with acorn)")
if(NOT GF_NODE_MODULES)
  message(FATAL_ERROR "No folder of node modules with acorn found (Debian: apt-get install node-acorn); set GF_NODE_MODULES")
endif()

include("${GF_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")

foreach(lang C CXX)
  set(CMAKE_${lang}_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=${GF_NODE_MODULES}" CACHE STRING "")
endforeach()
