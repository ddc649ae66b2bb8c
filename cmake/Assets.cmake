# The asset pipeline: SVG art -> PNG frames -> one packed sheet + plist, scrambled image files,
# plain images, fonts and synthesised sound effects, all under ${VELTRANE_ASSET_DIR}.
# Every step is a custom command with its own inputs, so editing one SVG re-renders one frame
# and re-packs the sheet, nothing else.

find_program(VELTRANE_RSVG rsvg-convert REQUIRED)
find_program(VELTRANE_SOX sox REQUIRED)
find_program(VELTRANE_LAME lame REQUIRED)
set(VELTRANE_FONT_DIR "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF" CACHE PATH "Folder of the Roboto TTF files")
foreach(font Roboto-Regular.ttf Roboto-Bold.ttf)
  if(NOT EXISTS "${VELTRANE_FONT_DIR}/${font}")
    # rsvg-convert would quietly fall back to another face, so stop here instead.
    message(FATAL_ERROR "${VELTRANE_FONT_DIR}/${font} not found: install fonts-roboto-unhinted (scripts/setup) "
      "or set VELTRANE_FONT_DIR")
  endif()
endforeach()

set(asset_src "${CMAKE_SOURCE_DIR}/assets")
set(asset_work "${CMAKE_BINARY_DIR}/asset-work")
file(MAKE_DIRECTORY "${asset_work}/frames/popup" "${asset_work}/plain/popup" "${asset_work}/sound"
  "${VELTRANE_ASSET_DIR}/popup" "${VELTRANE_ASSET_DIR}/fonts" "${VELTRANE_ASSET_DIR}/sound")

# Tools.
add_library(veltrane_assettools STATIC
  tools/Scramble.cpp tools/ShelfPacker.cpp tools/SheetPlist.cpp)
target_include_directories(veltrane_assettools PUBLIC "${CMAKE_SOURCE_DIR}/tools")
veltrane_warnings(veltrane_assettools)

add_executable(veltrane_scramble tools/ScrambleMain.cpp)
target_link_libraries(veltrane_scramble PRIVATE veltrane_assettools)
veltrane_warnings(veltrane_scramble)

add_executable(veltrane_sheetpack tools/SheetPackMain.cpp)
target_link_libraries(veltrane_sheetpack PRIVATE veltrane_assettools PkgConfig::SDL2)
veltrane_warnings(veltrane_sheetpack)

set(asset_outputs "")

# Sheet frames: assets/art/NAME.svg -> "NAME.png", assets/art/popup/NAME.svg -> "popup/NAME.png".
file(GLOB frame_svgs CONFIGURE_DEPENDS "${asset_src}/art/*.svg" "${asset_src}/art/popup/*.svg")
set(frame_names "")
set(frame_pngs "")
foreach(svg IN LISTS frame_svgs)
  file(RELATIVE_PATH rel "${asset_src}/art" "${svg}")
  string(REGEX REPLACE "\\.svg$" ".png" name "${rel}")
  set(png "${asset_work}/frames/${name}")
  add_custom_command(OUTPUT "${png}"
    COMMAND "${VELTRANE_RSVG}" -o "${png}" "${svg}"
    DEPENDS "${svg}"
    COMMENT "Rendering frame ${name}" VERBATIM)
  list(APPEND frame_names "${name}")
  list(APPEND frame_pngs "${png}")
endforeach()

set(sheet_png "${asset_work}/img.png")
add_custom_command(OUTPUT "${sheet_png}" "${VELTRANE_ASSET_DIR}/img.plist"
  COMMAND veltrane_sheetpack --root "${asset_work}/frames" --png "${sheet_png}"
          --plist "${VELTRANE_ASSET_DIR}/img.plist" --texture img.png ${frame_names}
  DEPENDS veltrane_sheetpack ${frame_pngs}
  COMMENT "Packing the sprite sheet" VERBATIM)
list(APPEND asset_outputs "${VELTRANE_ASSET_DIR}/img.plist")

# veltrane_scrambled(INPUT NAME): writes the scrambled file NAME under the asset folder.
function(veltrane_scrambled input name)
  add_custom_command(OUTPUT "${VELTRANE_ASSET_DIR}/${name}"
    COMMAND veltrane_scramble ${VELTRANE_SCRAMBLE_OFFSET} "${input}" "${VELTRANE_ASSET_DIR}/${name}"
    DEPENDS veltrane_scramble "${input}"
    COMMENT "Scrambling ${name}" VERBATIM)
endfunction()
veltrane_scrambled("${sheet_png}" img.dat)
list(APPEND asset_outputs "${VELTRANE_ASSET_DIR}/img.dat")

# Plain images: assets/art/plain/NAME.svg. The three backgrounds are scrambled, the rest shipped as PNG.
set(scrambled_plain desk popup/popup_bg popup/popup_small_bg)
file(GLOB plain_svgs CONFIGURE_DEPENDS "${asset_src}/art/plain/*.svg" "${asset_src}/art/plain/popup/*.svg")
foreach(svg IN LISTS plain_svgs)
  file(RELATIVE_PATH rel "${asset_src}/art/plain" "${svg}")
  string(REGEX REPLACE "\\.svg$" "" stem "${rel}")
  if(stem IN_LIST scrambled_plain)
    set(png "${asset_work}/plain/${stem}.png")
    veltrane_scrambled("${png}" "${stem}.dat")
    list(APPEND asset_outputs "${VELTRANE_ASSET_DIR}/${stem}.dat")
  else()
    set(png "${VELTRANE_ASSET_DIR}/${stem}.png")
    list(APPEND asset_outputs "${png}")
  endif()
  add_custom_command(OUTPUT "${png}"
    COMMAND "${VELTRANE_RSVG}" -o "${png}" "${svg}"
    DEPENDS "${svg}"
    COMMENT "Rendering image ${stem}" VERBATIM)
endforeach()

# Fonts.
foreach(font Roboto-Regular.ttf Roboto-Bold.ttf)
  add_custom_command(OUTPUT "${VELTRANE_ASSET_DIR}/fonts/${font}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${VELTRANE_FONT_DIR}/${font}" "${VELTRANE_ASSET_DIR}/fonts/${font}"
    DEPENDS "${VELTRANE_FONT_DIR}/${font}"
    COMMENT "Copying ${font}" VERBATIM)
  list(APPEND asset_outputs "${VELTRANE_ASSET_DIR}/fonts/${font}")
endforeach()

# Sound effects: assets/sounds/sound_N.sox -> "sound/sound_N.mp3".
file(GLOB sound_recipes CONFIGURE_DEPENDS "${asset_src}/sounds/*.sox")
foreach(recipe IN LISTS sound_recipes)
  get_filename_component(stem "${recipe}" NAME_WE)
  set(mp3 "${VELTRANE_ASSET_DIR}/sound/${stem}.mp3")
  add_custom_command(OUTPUT "${mp3}"
    COMMAND "${CMAKE_COMMAND}" -DSOX=${VELTRANE_SOX} -DLAME=${VELTRANE_LAME} -DRECIPE=${recipe}
            -DWAV=${asset_work}/sound/${stem}.wav -DMP3=${mp3} -P "${CMAKE_SOURCE_DIR}/tools/RenderSound.cmake"
    DEPENDS "${recipe}" "${CMAKE_SOURCE_DIR}/tools/RenderSound.cmake"
    COMMENT "Synthesising ${stem}" VERBATIM)
  list(APPEND asset_outputs "${mp3}")
endforeach()

add_custom_target(veltrane_assets ALL DEPENDS ${asset_outputs})
