# soltarix_library(name dir... [EXCLUDE file...]): one static library from every .cpp under the
# given folders, so that a new module needs no edit here. A folder without sources yet gives an
# interface library.
function(soltarix_library name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_UNPARSED_ARGUMENTS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/${ex})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
  endif()
endfunction()

# Links a library that may be an interface library (no sources yet).
function(soltarix_link name)
  get_target_property(kind ${name} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${name} INTERFACE ${ARGN})
  else()
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endfunction()

# soltarix_tests(name dir [SHARDS n] libs... [EXCLUDE file...]): one GoogleTest executable from
# tests/<dir>/**/*.cpp (less the excluded files, which a library of their own provides), registered
# with CTest as one test per shard (n shards, 1 when not given), so that one process runs many
# cases; only failures are printed, each naming its case. The tests' main (in tests/support) fails a
# run in which a passing test printed anything. The time-out only catches a hang: on a machine
# busy with other work a shard may take many times its usual time.
function(soltarix_tests name dir)
  cmake_parse_arguments(ARG "" "SHARDS" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/${ex})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_UNPARSED_ARGUMENTS} test_support GTest::gtest)
  soltarix_lto_link_only(${name})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  if(ARG_SHARDS EQUAL 1)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES TIMEOUT 1800)
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(i RANGE ${last})
    math(EXPR n "${i} + 1")
    set(test ${name}-${n}of${ARG_SHARDS})
    add_test(NAME ${test} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${test} PROPERTIES TIMEOUT 1800
                         ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()

# soltarix_without_lto(target...): the target's own code is compiled without link-time
# optimisation and it links without it: for programs whose result it cannot change.
function(soltarix_without_lto)
  if(SOLTARIX_FAT_LTO)
    set_target_properties(${ARGN} PROPERTIES INTERPROCEDURAL_OPTIMIZATION OFF)
    # The linker would otherwise still optimise the libraries' objects across files, since they
    # carry the optimiser's form too.
    foreach(target IN LISTS ARGN)
      target_link_options(${target} PRIVATE -fno-lto)
    endforeach()
  endif()
endfunction()

# soltarix_lto_link_only(target...): the target's own code (a test's) is compiled as usual and only
# the libraries it links are optimised across files at the link, so that the tests check the game's
# code as the optimised program has it.
function(soltarix_lto_link_only)
  if(SOLTARIX_FAT_LTO)
    set_target_properties(${ARGN} PROPERTIES INTERPROCEDURAL_OPTIMIZATION OFF)
    foreach(target IN LISTS ARGN)
      target_link_options(${target} PRIVATE -flto=auto)
    endforeach()
  endif()
endfunction()
