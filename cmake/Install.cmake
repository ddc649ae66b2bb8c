# cmake --install: the program, its data folder (assets and desktop platform classes), the menu
# entry, AppStream metainfo, icons, the manual page and the licences. Every folder comes from
# GNUInstallDirs, so a distribution's layout (-DCMAKE_INSTALL_BINDIR=games
# -DCMAKE_INSTALL_DATADIR=share/games) needs nothing more; the desktop files always go under
# DATAROOTDIR (share), where desktops look for them whatever DATADIR is.

# Use the font package's files at run time (links into VELTRANE_FONT_DIR) instead of copies, for
# a distribution that ships the fonts once.
option(VELTRANE_SYSTEM_FONTS "Install links to the system's Roboto fonts instead of copies" OFF)
# A distribution that installs the documents its own way (a copyright file carrying every licence,
# its changelog tools) leaves out ours.
option(VELTRANE_INSTALL_DOCS "Install the README, the changelog and the licences under share/doc/veltrane" ON)

# The Apache License 2.0 text the copied fonts are shipped with (Debian keeps it in base-files).
set(VELTRANE_FONT_LICENSE "/usr/share/common-licenses/Apache-2.0" CACHE FILEPATH
    "The Apache License 2.0 text installed beside the copied Roboto fonts")
if(NOT VELTRANE_SYSTEM_FONTS AND NOT EXISTS "${VELTRANE_FONT_LICENSE}")
  # The fonts may not be passed on without their licence.
  message(FATAL_ERROR "${VELTRANE_FONT_LICENSE} not found: set VELTRANE_FONT_LICENSE to the Apache License 2.0 "
    "text, or -DVELTRANE_SYSTEM_FONTS=ON to link to the system's fonts instead of copying them")
endif()

set(VELTRANE_APP_ID "io.github.veltrane.veltrane")
set(VELTRANE_HOMEPAGE "https://github.com/veltrane/veltrane" CACHE STRING "The project's home page")
set(VELTRANE_SCREENSHOT_URL "https://veltrane.github.io/screenshots/${PROJECT_VERSION}" CACHE STRING
    "Where the release's screenshots (build/screenshots) are published")
set(veltrane_data "${CMAKE_INSTALL_DATADIR}/veltrane")
set(veltrane_doc "${CMAKE_INSTALL_DATAROOTDIR}/doc/veltrane")
set(veltrane_packaging "${CMAKE_SOURCE_DIR}/packaging")
set(veltrane_generated "${CMAKE_BINARY_DIR}/packaging")

# The release's texts, from the one version and date above.
configure_file("${veltrane_packaging}/veltrane.6.in" "${veltrane_generated}/veltrane.6" @ONLY)
configure_file("${veltrane_packaging}/veltrane.metainfo.xml.in"
  "${veltrane_generated}/${VELTRANE_APP_ID}.metainfo.xml" @ONLY)

# The icon at every size desktops ask for, drawn from its SVG (the 256 px asset is one of them).
set(veltrane_icon_svg "${CMAKE_SOURCE_DIR}/assets/art/plain/icon.svg")
set(VELTRANE_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(icon_outputs "")
foreach(size IN LISTS VELTRANE_ICON_SIZES)
  set(png "${veltrane_generated}/icons/${size}x${size}/veltrane.png")
  add_custom_command(OUTPUT "${png}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${veltrane_generated}/icons/${size}x${size}"
    COMMAND "${VELTRANE_RSVG}" -w ${size} -h ${size} -o "${png}" "${veltrane_icon_svg}"
    DEPENDS "${veltrane_icon_svg}"
    COMMENT "Rendering the ${size} px icon" VERBATIM)
  list(APPEND icon_outputs "${png}")
endforeach()
add_custom_target(veltrane_icons ALL DEPENDS ${icon_outputs})

install(TARGETS veltrane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(VELTRANE_SYSTEM_FONTS)
  install(DIRECTORY "${VELTRANE_ASSET_DIR}/" DESTINATION "${veltrane_data}/assets" PATTERN fonts EXCLUDE)
  # Links made in the build tree and installed as links.
  set(font_links "${veltrane_generated}/font-links")
  file(MAKE_DIRECTORY "${font_links}")
  foreach(font Roboto-Regular.ttf Roboto-Bold.ttf)
    file(CREATE_LINK "${VELTRANE_FONT_DIR}/${font}" "${font_links}/${font}" SYMBOLIC)
  endforeach()
  install(DIRECTORY "${font_links}/" DESTINATION "${veltrane_data}/assets/fonts")
else()
  install(DIRECTORY "${VELTRANE_ASSET_DIR}/" DESTINATION "${veltrane_data}/assets")
  # The copied fonts carry their licence beside them.
  install(FILES "${veltrane_packaging}/fonts-README.txt" DESTINATION "${veltrane_data}/assets/fonts"
          RENAME README.txt)
  install(FILES "${VELTRANE_FONT_LICENSE}" DESTINATION "${veltrane_data}/assets/fonts" RENAME LICENSE-Apache-2.0.txt)
endif()
install(FILES "${VELTRANE_JAVA_JAR}" DESTINATION "${veltrane_data}/java")

install(FILES "${veltrane_packaging}/veltrane.desktop" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/applications")
install(FILES "${veltrane_generated}/${VELTRANE_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/metainfo")
foreach(size IN LISTS VELTRANE_ICON_SIZES)
  install(FILES "${veltrane_generated}/icons/${size}x${size}/veltrane.png"
          DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps")
endforeach()
install(FILES "${veltrane_icon_svg}" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps"
        RENAME veltrane.svg)
install(FILES "${veltrane_generated}/veltrane.6" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
if(VELTRANE_INSTALL_DOCS)
  install(FILES "${CMAKE_SOURCE_DIR}/README.md" "${CMAKE_SOURCE_DIR}/CHANGELOG.md" "${CMAKE_SOURCE_DIR}/LICENSE"
                "${CMAKE_SOURCE_DIR}/LICENSE-ART" DESTINATION "${veltrane_doc}")
  if(NOT VELTRANE_SYSTEM_FONTS)
    install(FILES "${VELTRANE_FONT_LICENSE}" DESTINATION "${veltrane_doc}" RENAME LICENSE-fonts-Apache-2.0)
  endif()
endif()

# The screenshots the metainfo names, taken by the game itself headless (not part of ALL: a
# release publishes them at VELTRANE_SCREENSHOT_URL).
set(veltrane_shots "${CMAKE_BINARY_DIR}/screenshots")
file(MAKE_DIRECTORY "${veltrane_shots}")
add_custom_command(OUTPUT "${veltrane_shots}/modes.png" "${veltrane_shots}/game.png"
  # A first run each time: no settings or saved game left from the last one.
  COMMAND "${CMAKE_COMMAND}" -E rm -rf data
  COMMAND veltrane --headless --no-jvm --no-saved-game --seed 1 --size 1440x960 --data-dir data
          --assets "${VELTRANE_ASSET_DIR}" --script "${veltrane_packaging}/screenshots.script"
  COMMAND "${CMAKE_COMMAND}" -E rm -rf data
  WORKING_DIRECTORY "${veltrane_shots}"
  DEPENDS veltrane veltrane_assets "${veltrane_packaging}/screenshots.script"
  COMMENT "Taking the release's screenshots" VERBATIM)
add_custom_target(veltrane_screenshots DEPENDS "${veltrane_shots}/modes.png" "${veltrane_shots}/game.png")
