# cmake -DBUILD_DIR=… -DTARGET=… -DHEADER=… -DSOURCE_DIR=… -P UpwardInclude.cmake
# Builds TARGET, a one-line probe that includes HEADER, and succeeds only when that build stops
# because the compiler cannot find HEADER. Anything else (it builds, or fails another way) fails.
foreach(var BUILD_DIR TARGET HEADER SOURCE_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "UpwardInclude.cmake needs -D${var}=…")
  endif()
endforeach()

# The header must be real, or "not found" would prove nothing.
if(NOT EXISTS "${SOURCE_DIR}/${HEADER}" AND NOT EXISTS "${SOURCE_DIR}/src/${HEADER}")
  message(FATAL_ERROR "${HEADER} is no longer in the repository: give this probe a header that exists")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target "${TARGET}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REPLACE "." "\\." header_pattern "${HEADER}")
if(result EQUAL 0)
  message(FATAL_ERROR "the probe including ${HEADER} compiled: that layer can reach the header")
elseif(NOT output MATCHES "${header_pattern}(: No such file or directory|' file not found)")
  message(FATAL_ERROR "the probe including ${HEADER} failed for another reason:\n${output}")
endif()
message(STATUS "${HEADER} is out of reach, as it should be")
