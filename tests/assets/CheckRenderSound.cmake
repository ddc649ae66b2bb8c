# cmake -DSOX=... -DLAME=... -DRENDER=RenderSound.cmake -DWORK=dir -P CheckRenderSound.cmake
# A recipe with noise renders to the same bytes every time, and a recipe that clips fails the
# build with the reason and leaves no effect behind.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/noisy.sox" "# noise and dither both draw random numbers\nsynth 0.2 pinknoise gain -20 :\nsynth 0.1 sine 440 gain -30\n")
file(WRITE "${WORK}/loud.sox" "synth 0.2 sine 440 gain 6\n")

function(render recipe stem)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSOX=${SOX} -DLAME=${LAME} -DRECIPE=${WORK}/${recipe}
                          -DWAV=${WORK}/${stem}.wav -DMP3=${WORK}/${stem}.mp3 -P "${RENDER}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
endfunction()

render(noisy.sox first)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a clean recipe failed: ${out}")
endif()
render(noisy.sox second)
file(SHA256 "${WORK}/first.mp3" first)
file(SHA256 "${WORK}/second.mp3" second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "one recipe rendered twice gave two different files")
endif()

render(loud.sox loud)
if(rc EQUAL 0)
  message(FATAL_ERROR "a recipe that clips was built")
endif()
if(NOT out MATCHES "clips")
  message(FATAL_ERROR "a clipping recipe failed without saying it clips: ${out}")
endif()
if(EXISTS "${WORK}/loud.mp3" OR EXISTS "${WORK}/loud.wav")
  message(FATAL_ERROR "a clipping recipe left a file behind")
endif()
file(REMOVE_RECURSE "${WORK}")
