# cmake -DBINARY=… -DFIRST=… -DSECOND=… -P CheckSharedProcess.cmake
# Runs two tests that each need a process of their own in one process of BINARY. The second finds
# its process taken: it must run itself again alone and report that run (skipped here, passed
# there), and where it may not start another process (inside such a run) fail with the reason
# support/OwnProcess.h gives, never skip silently.
foreach(var BINARY FIRST SECOND)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckSharedProcess.cmake needs -D${var}=…")
  endif()
endforeach()
execute_process(COMMAND "${BINARY}" "--gtest_filter=${FIRST}:${SECOND}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(FIND "${output}" "run alone in a process of its own, it passed" rerun)
string(FIND "${output}" "[  SKIPPED ] ${SECOND}" skipped)
string(FIND "${output}" "[       OK ] ${FIRST}" first_ran)
if(NOT result EQUAL 0 OR rerun EQUAL -1 OR skipped EQUAL -1 OR first_ran EQUAL -1)
  message(FATAL_ERROR "expected ${FIRST} to pass and ${SECOND} to pass alone in a process of its own "
    "(exit status ${result}); the output:\n${output}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env VELTRANE_OWN_PROCESS_CHILD=1
  "${BINARY}" "--gtest_filter=${FIRST}:${SECOND}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(FIND "${output}" "needs a process of its own; run it through ctest, or alone with --gtest_filter=${SECOND}\n"
  reason)
string(FIND "${output}" "[  FAILED  ] ${SECOND}" failed)
if(result EQUAL 0 OR reason EQUAL -1 OR failed EQUAL -1)
  message(FATAL_ERROR "expected ${SECOND} to fail for sharing its process where it may not start "
    "another (exit status ${result}); the output:\n${output}")
endif()
message(STATUS "${SECOND} ran alone after ${FIRST}, and fails where it cannot, as it should")
