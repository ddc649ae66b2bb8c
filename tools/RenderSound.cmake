# cmake -DSOX=... -DLAME=... -DRECIPE=file -DWAV=file -DMP3=file -P RenderSound.cmake
# A recipe is the list of sox effect arguments that synthesise one effect from silence;
# '#' starts a comment, line breaks are spaces.
foreach(var SOX LAME RECIPE WAV MP3)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "RenderSound: ${var} is not set")
  endif()
endforeach()
if(NOT EXISTS "${RECIPE}")
  message(FATAL_ERROR "RenderSound: no recipe ${RECIPE}")
endif()
file(STRINGS "${RECIPE}" lines)
set(args "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "#.*$" "" line "${line}")
  string(STRIP "${line}" line)
  if(line)
    separate_arguments(words UNIX_COMMAND "${line}")
    list(APPEND args ${words})
  endif()
endforeach()
if(NOT args)
  message(FATAL_ERROR "RenderSound: ${RECIPE} holds no sox effects")
endif()
# -R seeds sox's noise and dither with a fixed number: one recipe always gives one file.
execute_process(COMMAND "${SOX}" -R -n -r 44100 -c 1 -b 16 "${WAV}" ${args}
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "RenderSound: sox failed on ${RECIPE}: ${err}")
endif()
# sox only warns when an effect or the output clips; a clipped effect is a broken recipe.
if(err MATCHES "clipped")
  file(REMOVE "${WAV}")
  message(FATAL_ERROR "RenderSound: ${RECIPE} clips; lower its gain: ${err}")
endif()
# Constant bit rate keeps every file starting with an MPEG frame header after the ID3 tag.
execute_process(COMMAND "${LAME}" --quiet -m m -b 96 --resample 44.1 "${WAV}" "${MP3}"
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "RenderSound: lame failed on ${WAV}: ${err}")
endif()
