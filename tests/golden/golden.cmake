# gf_golden_tests(PREFIX SIM LABELS): one test PREFIX.NAME for every scenario
# tests/scenarios/NAME.txt, which plays it with the runner SIM (a program
# started without arguments of its own) and compares its trace and dumps
# byte for byte with tests/golden/NAME (compare.cmake).
function(gf_golden_tests prefix sim labels)
  set(tests_dir ${PROJECT_SOURCE_DIR}/tests)
  file(GLOB scenarios CONFIGURE_DEPENDS ${tests_dir}/scenarios/*.txt)
  foreach(script IN LISTS scenarios)
    get_filename_component(name ${script} NAME_WE)
    add_test(NAME ${prefix}.${name}
             COMMAND ${CMAKE_COMMAND} -DSIM=${sim} -DSCRIPT=${script}
                     -DGOLDEN=${tests_dir}/golden/${name}
                     -DWORK=${CMAKE_CURRENT_BINARY_DIR}/${prefix}-work/${name}
                     -P ${tests_dir}/golden/compare.cmake)
    set_tests_properties(${prefix}.${name} PROPERTIES LABELS "${labels}")
  endforeach()
endfunction()
