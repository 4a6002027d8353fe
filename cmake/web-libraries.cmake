# The libraries of a WebAssembly build (included by the top CMakeLists.txt
# under Emscripten). The machine's packages hold only its own binaries, so
# pugixml is compiled here from the distribution's source package (fetched
# once into the build folder by scripts/distribution-source). nlohmann-json
# and CLI11 are headers only: the installed ones serve, through a folder of
# their own, since adding /usr/include itself would put the machine's C
# library headers before Emscripten's.
set(GF_WEB_SOURCES "${CMAKE_BINARY_DIR}/third_party" CACHE PATH
    "Where the distribution's sources of the libraries compiled for the web are unpacked")
if(NOT EXISTS "${GF_WEB_SOURCES}/pugixml/src/pugixml.cpp")
  message(STATUS "Fetching the distribution's pugixml source into ${GF_WEB_SOURCES}")
  execute_process(COMMAND "${PROJECT_SOURCE_DIR}/scripts/distribution-source" pugixml "${GF_WEB_SOURCES}"
                  RESULT_VARIABLE gf_fetched)
  if(NOT gf_fetched EQUAL 0 OR NOT EXISTS "${GF_WEB_SOURCES}/pugixml/src/pugixml.cpp")
    message(FATAL_ERROR "Could not unpack pugixml's source into ${GF_WEB_SOURCES} (see above)")
  endif()
endif()
add_library(gf_web_pugixml STATIC "${GF_WEB_SOURCES}/pugixml/src/pugixml.cpp")
target_include_directories(gf_web_pugixml SYSTEM PUBLIC "${GF_WEB_SOURCES}/pugixml/src")
target_compile_options(gf_web_pugixml PRIVATE -w)
target_link_libraries(gf_pugixml INTERFACE gf_web_pugixml)

set(gf_host_headers "${CMAKE_BINARY_DIR}/host-headers")
foreach(entry "nlohmann_json;nlohmann;nlohmann/json.hpp" "CLI11;CLI;CLI/CLI.hpp")
  list(GET entry 0 pkg)
  list(GET entry 1 folder)
  list(GET entry 2 header)
  find_path(GF_${pkg}_INCLUDE "${header}" PATHS /usr/include /usr/local/include NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH)
  if(NOT GF_${pkg}_INCLUDE)
    message(FATAL_ERROR "${header} not found: install the package that has it (scripts/deps.sh)")
  endif()
  if(NOT EXISTS "${gf_host_headers}/${folder}")
    file(MAKE_DIRECTORY "${gf_host_headers}")
    file(CREATE_LINK "${GF_${pkg}_INCLUDE}/${folder}" "${gf_host_headers}/${folder}" SYMBOLIC)
  endif()
  add_library(${pkg}::${pkg} INTERFACE IMPORTED)
  target_include_directories(${pkg}::${pkg} SYSTEM INTERFACE "${gf_host_headers}")
endforeach()
