# The Java side. The Debian JDK, found from javac on PATH (not any other JDK under /usr/lib/jvm),
# gives jni.h to the engine and javac for the platform classes. libjvm is never linked: the
# desktop host and the JNI tests load it with dlopen, so a machine without a JDK still runs.

find_program(VELTRANE_JAVAC javac)
if(NOT VELTRANE_JAVAC)
  message(FATAL_ERROR "javac not found on PATH: install default-jdk-headless (scripts/setup)")
endif()
file(REAL_PATH "${VELTRANE_JAVAC}" veltrane_javac_real)
get_filename_component(veltrane_jdk_bin "${veltrane_javac_real}" DIRECTORY)
get_filename_component(VELTRANE_JDK_HOME "${veltrane_jdk_bin}" DIRECTORY)
set(VELTRANE_JNI_INCLUDE_DIRS "${VELTRANE_JDK_HOME}/include" "${VELTRANE_JDK_HOME}/include/linux")
set(VELTRANE_LIBJVM "${VELTRANE_JDK_HOME}/lib/server/libjvm.so")
if(NOT EXISTS "${VELTRANE_JDK_HOME}/include/jni.h")
  message(FATAL_ERROR "no jni.h in ${VELTRANE_JDK_HOME}/include: the JDK of ${VELTRANE_JAVAC} is incomplete")
endif()
message(STATUS "JDK: ${VELTRANE_JDK_HOME}")

target_include_directories(veltrane_engine SYSTEM PUBLIC ${VELTRANE_JNI_INCLUDE_DIRS})

# veltrane_java_classes(TARGET OUTPUT DIR SOURCES files... [CLASSPATH dirs...] [DEPENDS targets...] [ALL])
# Compiles the sources into DIR, which is emptied first so a removed class does not linger.
function(veltrane_java_classes target)
  cmake_parse_arguments(java "ALL" "OUTPUT" "SOURCES;CLASSPATH;DEPENDS" ${ARGN})
  set(werror "")
  if(VELTRANE_WERROR)
    set(werror -Werror)
  endif()
  set(stamp "${java_OUTPUT}.stamp")
  set(classpath_args "")
  if(java_CLASSPATH)
    list(JOIN java_CLASSPATH ":" classpath)
    set(classpath_args -classpath "${classpath}")
  endif()
  add_custom_command(OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${java_OUTPUT}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${java_OUTPUT}"
    COMMAND "${VELTRANE_JAVAC}" -encoding UTF-8 -Xlint:all ${werror} ${classpath_args} -d "${java_OUTPUT}" ${java_SOURCES}
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS ${java_SOURCES} ${java_DEPENDS}
    COMMENT "javac ${target}"
    VERBATIM)
  if(java_ALL)
    add_custom_target(${target} ALL DEPENDS "${stamp}")
  else()
    add_custom_target(${target} DEPENDS "${stamp}")
  endif()
  if(java_DEPENDS)
    add_dependencies(${target} ${java_DEPENDS})
  endif()
endfunction()

# The desktop platform side.
set(VELTRANE_JAVA_CLASSES "${CMAKE_BINARY_DIR}/java/classes")
file(GLOB_RECURSE veltrane_platform_java CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/platform/java/*.java")
veltrane_java_classes(veltrane_java ALL OUTPUT "${VELTRANE_JAVA_CLASSES}" SOURCES ${veltrane_platform_java})
# An install ships them as one jar (loose class files are not how Java is packaged); the build
# tree runs from the folder.
set(VELTRANE_JAVA_JAR "${CMAKE_BINARY_DIR}/java/veltrane-platform.jar")
find_program(VELTRANE_JAR jar HINTS "${VELTRANE_JDK_HOME}/bin" NO_DEFAULT_PATH)
if(NOT VELTRANE_JAR)
  message(FATAL_ERROR "no jar tool in ${VELTRANE_JDK_HOME}/bin: the JDK of ${VELTRANE_JAVAC} is incomplete")
endif()
add_custom_command(OUTPUT "${VELTRANE_JAVA_JAR}"
  COMMAND "${CMAKE_COMMAND}" -E rm -f "${VELTRANE_JAVA_JAR}"
  COMMAND "${VELTRANE_JAR}" --create --file "${VELTRANE_JAVA_JAR}" -C "${VELTRANE_JAVA_CLASSES}" .
  DEPENDS "${VELTRANE_JAVA_CLASSES}.stamp"
  COMMENT "jar veltrane-platform.jar" VERBATIM)
add_custom_target(veltrane_java_jar ALL DEPENDS "${VELTRANE_JAVA_JAR}")
add_dependencies(veltrane_java_jar veltrane_java)

# The host is added after this file: wire it up once the root folder is complete.
function(veltrane_java_wire_host)
  if(TARGET veltrane_hostlib)
    get_target_property(type veltrane_hostlib TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      target_compile_definitions(veltrane_hostlib PRIVATE
        VELTRANE_JAVA_CLASSES_DIR="${VELTRANE_JAVA_CLASSES}" VELTRANE_DEFAULT_LIBJVM="${VELTRANE_LIBJVM}")
    endif()
    add_dependencies(veltrane_hostlib veltrane_java)
  endif()
endfunction()
cmake_language(DEFER CALL veltrane_java_wire_host)
