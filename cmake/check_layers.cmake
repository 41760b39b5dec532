# Reads every include of kal/ and fails on one that runs up the game's layers.
#   cmake -DROOT=<source dir> -P cmake/check_layers.cmake
#
# The layers, bottom first (kal/README.md draws them):
#   0  core, and the root's allocator and consistency checks
#   1  the model: world, sim, display, sound, state
#   2  computer
#   3  screens, ceditor
#   4  app
# A file may include its own layer and any below it. A folder of kal/ that is not listed here
# fails the check until it is given a layer.

if(NOT ROOT)
  message(FATAL_ERROR "check_layers: ROOT (the source directory) is not set")
endif()

set(layer_core 0)
set(layer_world 1)
set(layer_sim 1)
set(layer_display 1)
set(layer_sound 1)
set(layer_state 1)
set(layer_computer 2)
set(layer_screens 3)
set(layer_ceditor 3)
set(layer_app 4)

# The layer of a path below kal/ ("core/random.h", "smemory.h") in out, or "" when it has none.
function(layer_of rel out)
  if(rel MATCHES "^([^/]+)/")
    set(folder "${CMAKE_MATCH_1}")
    if(DEFINED layer_${folder})
      set(${out} "${layer_${folder}}" PARENT_SCOPE)
    else()
      set(${out} "" PARENT_SCOPE)
    endif()
  elseif(rel MATCHES "^(kalassert|smemory)\\.(h|cpp)$")
    set(${out} 0 PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE "${ROOT}/kal" "${ROOT}/kal/*.h" "${ROOT}/kal/*.cpp")
set(faults 0)
foreach(rel IN LISTS sources)
  layer_of("${rel}" own)
  if(own STREQUAL "")
    message("kal/${rel}: its folder has no layer")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  file(STRINGS "${ROOT}/kal/${rel}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"kal/")
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "\"kal/([^\"]+)\"")
      continue()
    endif()
    set(target "${CMAKE_MATCH_1}")
    layer_of("${target}" theirs)
    if(theirs STREQUAL "")
      message("kal/${rel}: includes kal/${target}, which is in no layer")
      math(EXPR faults "${faults} + 1")
    elseif(theirs GREATER own)
      message("kal/${rel} (layer ${own}): includes kal/${target} (layer ${theirs})")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH sources count)
if(faults GREATER 0)
  message(FATAL_ERROR "check_layers: ${faults} include(s) run up the layers or leave them")
endif()
message(STATUS "check_layers: ${count} files of kal/, every include within its layer or below")
