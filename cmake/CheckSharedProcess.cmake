# cmake -DBINARY=… -DFIRST=… -DSECOND=… -P CheckSharedProcess.cmake
# Runs two tests that each need a process of their own in one process of BINARY and succeeds only
# when the second one failed (not skipped) with the reason support/OwnProcess.h gives.
foreach(var BINARY FIRST SECOND)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckSharedProcess.cmake needs -D${var}=…")
  endif()
endforeach()
execute_process(COMMAND "${BINARY}" "--gtest_filter=${FIRST}:${SECOND}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(FIND "${output}" "needs a process of its own; run it through ctest, or alone with --gtest_filter=${SECOND}\n"
  reason)
string(FIND "${output}" "[  FAILED  ] ${SECOND}" failed)
string(FIND "${output}" "[       OK ] ${FIRST}" first_ran)
if(result EQUAL 0 OR reason EQUAL -1 OR failed EQUAL -1 OR first_ran EQUAL -1)
  message(FATAL_ERROR "expected ${FIRST} to pass and ${SECOND} to fail for sharing its process "
    "(exit status ${result}); the output:\n${output}")
endif()
message(STATUS "${SECOND} failed after ${FIRST} in one process, as it should")
