# One static library per layer, each globbing its folder, so a layer builds and tests on its own.
# Arrows point down only: a layer links the layers below it.

# veltrane_include_root(TARGET SCOPE FOLDER): TARGET (and, PUBLIC or INTERFACE, whatever links it)
# may include "NAME/File.h" from the repository folder FOLDER, NAME being its last part. Each folder
# gets an include root of its own in the build tree holding one link to it, so a layer sees the
# headers of itself and of the layers it links and nothing else: an upward include does not compile.
function(veltrane_include_root target scope folder)
  get_filename_component(name "${folder}" NAME)
  set(root "${CMAKE_BINARY_DIR}/include-roots/${name}")
  set(link "${root}/${name}")
  set(points_to "")
  if(IS_SYMLINK "${link}")
    file(READ_SYMLINK "${link}" points_to)
  endif()
  if(NOT points_to STREQUAL "${CMAKE_SOURCE_DIR}/${folder}")
    file(REMOVE "${link}")
    file(MAKE_DIRECTORY "${root}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${link}" SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} "${root}")
endfunction()

add_library(veltrane_engine STATIC)
file(GLOB engine_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/engine/*.cpp")
target_sources(veltrane_engine PRIVATE ${engine_sources})
veltrane_include_root(veltrane_engine PUBLIC engine)
target_link_libraries(veltrane_engine PRIVATE PkgConfig::SDL2 pugixml::pugixml PUBLIC Threads::Threads ${CMAKE_DL_LIBS})
veltrane_warnings(veltrane_engine)
# What draws headless screens when the environment's VELTRANE_HEADLESS_RENDERER does not say.
set(VELTRANE_HEADLESS_RENDERER auto CACHE STRING "Headless renderer: auto (OpenGL ES when it starts, else software), software or gles")
set_property(CACHE VELTRANE_HEADLESS_RENDERER PROPERTY STRINGS auto software gles)
target_compile_definitions(veltrane_engine PRIVATE VELTRANE_HEADLESS_RENDERER="${VELTRANE_HEADLESS_RENDERER}")

set(veltrane_game_definitions
  VELTRANE_SCRAMBLE_OFFSET=${VELTRANE_SCRAMBLE_OFFSET}
  VELTRANE_GA_TRACKING_ID="${VELTRANE_GA_TRACKING_ID}"
  VELTRANE_FEEDBACK_MAIL="${VELTRANE_FEEDBACK_MAIL}"
  VELTRANE_LEADERBOARD_EASY="${VELTRANE_LEADERBOARD_EASY}"
  VELTRANE_LEADERBOARD_MEDIUM="${VELTRANE_LEADERBOARD_MEDIUM}"
  VELTRANE_LEADERBOARD_HARD="${VELTRANE_LEADERBOARD_HARD}")

# veltrane_layer(NAME DEPENDS...): library veltrane_NAME from src/NAME/*.cpp.
# Extra folders may be folded into the same library with FOLDERS (see ecs below).
function(veltrane_layer name)
  cmake_parse_arguments(layer "" "" "FOLDERS" ${ARGN})
  set(ARGN ${layer_UNPARSED_ARGUMENTS})
  set(sources "")
  foreach(folder ${name} ${layer_FOLDERS})
    file(GLOB folder_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp")
    list(APPEND sources ${folder_sources})
  endforeach()
  if(sources)
    add_library(veltrane_${name} STATIC ${sources})
    set(scope PUBLIC)
    veltrane_warnings(veltrane_${name})
  else()
    add_library(veltrane_${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  foreach(folder ${name} ${layer_FOLDERS})
    veltrane_include_root(veltrane_${name} ${scope} src/${folder})
  endforeach()
  target_compile_definitions(veltrane_${name} ${scope} ${veltrane_game_definitions})
  target_link_libraries(veltrane_${name} ${scope} ${ARGN})
endfunction()

veltrane_layer(platform veltrane_engine)
veltrane_layer(model veltrane_engine)
# Fonts, labels and the one sound player: under everything that shows or sounds.
veltrane_layer(widgets veltrane_model)
# The system manager (ecs/) builds the seven systems (systems/), which work on ecs/ components:
# one library, so the two folders need no cycle between static libraries.
veltrane_layer(ecs veltrane_model veltrane_widgets FOLDERS systems)
add_library(veltrane_systems INTERFACE)
target_link_libraries(veltrane_systems INTERFACE veltrane_ecs)
veltrane_layer(board veltrane_systems)
# The panels and the dialogs are siblings: neither reaches the other.
veltrane_layer(panels veltrane_board veltrane_widgets)
veltrane_layer(dialogs veltrane_widgets veltrane_platform)
veltrane_layer(game veltrane_panels veltrane_dialogs)
veltrane_layer(app veltrane_game)
# The built-in player: above the whole game, which it reads through game/GameView.h and drives by touch.
veltrane_layer(autoplay veltrane_app)

# Everything the host needs in one name.
add_library(veltrane_game_all INTERFACE)
target_link_libraries(veltrane_game_all INTERFACE veltrane_app veltrane_autoplay)
