# cmake -DCOMPILER=… -DBUILD_DIR=… -DFOLDER=… -DCONTROL=… -P ReadsNoEntityHeaders.cmake
# Lists, with the compiler's own dependency output, every header each source and header of FOLDER
# reaches through any chain of includes, and fails when one of them belongs to the entity system
# (ecs/ or systems/). CONTROL, a file known to include them, must be caught, or the check proves
# nothing.
foreach(var COMPILER BUILD_DIR FOLDER CONTROL)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "ReadsNoEntityHeaders.cmake needs -D${var}=…")
  endif()
endforeach()

file(GLOB roots LIST_DIRECTORIES true "${BUILD_DIR}/include-roots/*")
set(includes "")
foreach(root ${roots})
  list(APPEND includes "-I${root}")
endforeach()
set(entity_pattern "[/\\\\](ecs|systems)[/\\\\][A-Za-z0-9_]+\\.h")

function(reached file out)
  execute_process(COMMAND "${COMPILER}" -std=c++20 -x c++ -MM -MG ${includes} "${file}"
    RESULT_VARIABLE result OUTPUT_VARIABLE deps ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "could not list what ${file} includes:\n${errors}")
  endif()
  set(${out} "${deps}" PARENT_SCOPE)
endfunction()

reached("${CONTROL}" control_deps)
if(NOT control_deps MATCHES "${entity_pattern}")
  message(FATAL_ERROR "the check did not see the entity headers ${CONTROL} includes:\n${control_deps}")
endif()

file(GLOB files "${FOLDER}/*.cpp" "${FOLDER}/*.h")
if(NOT files)
  message(FATAL_ERROR "no sources in ${FOLDER}")
endif()
foreach(file ${files})
  reached("${file}" deps)
  if(deps MATCHES "${entity_pattern}")
    message(FATAL_ERROR "${file} reaches ${CMAKE_MATCH_0}: read the game through game/GameView.h instead")
  endif()
endforeach()
message(STATUS "no file of ${FOLDER} reaches an entity header")
