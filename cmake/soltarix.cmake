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

# soltarix_tests(name dir [SHARDS n] [COST c] libs... [EXCLUDE file...] [ALONE case...]): one
# GoogleTest executable from tests/<dir>/**/*.cpp (less the excluded files, which a library of their
# own provides), registered with CTest as one test per shard (n shards, 1 when not given), so that
# one process runs many cases; only failures are printed, each naming its case. Each ALONE case (a
# GoogleTest filter) is a CTest test of its own, left out of the shards: a case that takes much
# longer than the others would otherwise hold up the shard it falls in. The long cases and the
# shards start first (CTest runs the costliest tests first, and a fresh build folder has no times
# of its own yet), so that the short ones fill the time in between: the ALONE cases (cost 1000),
# then the shards by their suite's COST (100 when not given; a suite whose shards take longer
# than most gives a higher one, so that they do not start last and set the end of the run). The tests' main (in tests/support) fails a run in which a passing test printed
# anything. The time-out only catches a hang: on a machine busy with other work a shard may take
# many times its usual time.
function(soltarix_tests name dir)
  cmake_parse_arguments(ARG "" "SHARDS;COST" "EXCLUDE;ALONE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/${ex})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  # The test files are compiled eight to a compilation: most of a test file's compile time was
  # GoogleTest's headers and the game's, read and compiled again for each file. Their names at file
  # scope must therefore differ from file to file (a file's own helpers sit in a namespace named
  # after it where they would not). -DSOLTARIX_UNITY_TESTS=OFF compiles every file on its own, which
  # shows a test file that does not include what it uses.
  if(SOLTARIX_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  # In an optimised build the tests' own files are compiled without optimisation: the suite checks
  # the game's code as optimised, not its own, and these files, heavy with GoogleTest's macros, took
  # most of such a build's compile time when optimised.
  if(CMAKE_BUILD_TYPE AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${name} PRIVATE -O0)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_UNPARSED_ARGUMENTS} test_support GTest::gtest)
  soltarix_tests_link(${name})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  if(NOT ARG_COST)
    set(ARG_COST 100)
  endif()
  set(rest)
  foreach(case IN LISTS ARG_ALONE)
    string(REPLACE ".*" "" test_name "${case}")
    string(REGEX REPLACE "[^A-Za-z0-9_.]+" "_" test_name "${test_name}")
    add_test(NAME ${name}-${test_name} COMMAND ${name} --gtest_brief=1 --gtest_filter=${case})
    # A case renamed or moved away fails its test rather than passing without running.
    set_tests_properties(${name}-${test_name} PROPERTIES TIMEOUT 1800 COST 1000
                         FAIL_REGULAR_EXPRESSION "PASSED  \\] 0 tests")
    list(APPEND rest ${case})
  endforeach()
  set(filter)
  if(rest)
    list(JOIN rest ":" rest)
    set(filter "GTEST_FILTER=-${rest}")
  endif()
  if(ARG_SHARDS EQUAL 1)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES TIMEOUT 1800 COST ${ARG_COST})
    if(filter)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "${filter}")
    endif()
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(i RANGE ${last})
    math(EXPR n "${i} + 1")
    set(test ${name}-${n}of${ARG_SHARDS})
    add_test(NAME ${test} COMMAND ${name} --gtest_brief=1)
    set(env GTEST_TOTAL_SHARDS=${ARG_SHARDS} GTEST_SHARD_INDEX=${i} ${filter})
    set_tests_properties(${test} PROPERTIES TIMEOUT 1800 COST ${ARG_COST} ENVIRONMENT "${env}")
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

# soltarix_tests_link(target): how a test suite links. With link-time optimisation it links the
# machine code its libraries' objects carry beside the optimiser's form, as the fuzz drivers do:
# the optimised build checks the library and the programs across files (their warnings and, through
# the network tests' games, the game program as it ships), while an optimisation across files of
# every suite would redo the whole game's for each suite at each link, where no cache can keep it.
# The suites link with lld: GNU ld and gold take a member of these archives twice when a suite
# also links GoogleTest's, and report its every symbol defined twice. Without lld the suites are
# optimised across files at the link.
find_program(SOLTARIX_LLD ld.lld)
function(soltarix_tests_link target)
  if(SOLTARIX_FAT_LTO AND SOLTARIX_LLD)
    soltarix_without_lto(${target})
    target_link_options(${target} PRIVATE -fuse-ld=lld)
  else()
    soltarix_lto_link_only(${target})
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
