# Run at every build (cmake -P): writes OUTPUT, a source file naming the git revision of SOURCE_DIR
# ("" outside a checkout), and touches it only when the text changes, so an unchanged revision
# rebuilds nothing. A tree copied out of its checkout (a release tarball, a package build) has no
# .git of its own and says no revision rather than that of some folder around it.
set(revision "")
if(EXISTS "${SOURCE_DIR}/.git")
  find_program(GIT git)
  if(GIT)
    execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
      OUTPUT_VARIABLE revision RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(failed)
      set(revision "")
    else()
      # Uncommitted changes to tracked files: this build is not what the revision names.
      execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
        OUTPUT_VARIABLE changes RESULT_VARIABLE failed ERROR_QUIET)
      if(NOT failed AND NOT changes STREQUAL "")
        string(APPEND revision "-dirty")
      endif()
    endif()
  endif()
endif()
set(text "// Written by cmake/WriteRevision.cmake at build time.\nconst char* buildRevision() {\n    return \"${revision}\";\n}\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
else()
  set(old "")
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
