# The browser build (emcmake). SDL2, SDL2_image, SDL2_mixer, SDL2_ttf, FreeType and pugixml are
# static libraries that scripts/web builds from Debian's sources into CMAKE_PREFIX_PATH; the asset
# pipeline and the tests stay with the native build (its assets are packed into the page).
find_package(SDL2 REQUIRED CONFIG)
# SDL2_image reads PNG with its built-in stb_image here, yet its package file still asks for libpng.
if(NOT TARGET PNG::PNG)
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(freetype REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
# The rest of the build names SDL through the pkg-config target of the native build.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2_ttf::SDL2_ttf-static SDL2_mixer::SDL2_mixer-static
                                                SDL2_image::SDL2_image-static SDL2::SDL2-static freetype)
target_include_directories(PkgConfig::SDL2 INTERFACE "${SDL2_INCLUDE_DIRS}")
set(VELTRANE_TESTS OFF CACHE BOOL "" FORCE)
set(VELTRANE_BENCH OFF CACHE BOOL "" FORCE)
set(VELTRANE_WEB_ASSETS "${CMAKE_SOURCE_DIR}/build/assets" CACHE PATH "Built assets packed into the page")
