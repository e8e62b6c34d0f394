# The browser build (emcmake, driven by tools/web.sh): the libraries come from
# SPOTDIFF_WEB_PREFIX, built there from Debian's sources; the folder a host serves
# (tools/web_bundle.py) goes to SPOTDIFF_WEB_OUT. The targets keep the names the native
# build gets from pkg-config and find_package, so the layers link the same way.
set(SPOTDIFF_WEB_PREFIX "" CACHE PATH "Where tools/web.sh installed the web libraries")
set(SPOTDIFF_WEB_OUT "${CMAKE_BINARY_DIR}/site" CACHE PATH "The folder a host serves")
set(SPOTDIFF_WEB_FONT "" CACHE FILEPATH "The font packed with the resources")
# tools/web.sh packs a copy whose pictures are recompressed (the same pixels, smaller).
set(SPOTDIFF_WEB_RES "${CMAKE_SOURCE_DIR}/res" CACHE PATH "The resources packed into the page")
if(NOT SPOTDIFF_WEB_PREFIX OR NOT SPOTDIFF_WEB_FONT)
  message(FATAL_ERROR "the browser build is made by tools/web.sh")
endif()
set(web_lib ${SPOTDIFF_WEB_PREFIX}/lib)

# Every C++ source may throw and catch: emscripten ignores exceptions unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
add_compile_options(-include ${CMAKE_SOURCE_DIR}/web/charconv_compat.h)
# Every byte is downloaded before the title shows: optimised for size (after the build
# type's -O3; the last one counts).
add_compile_options(-Oz)
add_link_options(-Oz)

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE
  ${SPOTDIFF_WEB_PREFIX}/include/SDL2 ${SPOTDIFF_WEB_PREFIX}/include)
target_link_libraries(PkgConfig::SDL2 INTERFACE
  ${web_lib}/libSDL2_mixer.a ${web_lib}/libSDL2_ttf.a ${web_lib}/libfreetype.a
  ${web_lib}/libSDL2_image.a ${web_lib}/libpng16.a ${web_lib}/libz.a ${web_lib}/libSDL2.a)
add_library(PNG::PNG INTERFACE IMPORTED)  # SDL_image's own, read row by row for copies
target_include_directories(PNG::PNG INTERFACE ${SPOTDIFF_WEB_PREFIX}/include)
target_link_libraries(PNG::PNG INTERFACE ${web_lib}/libpng16.a ${web_lib}/libz.a)
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED)  # the font is packed instead
add_library(OpenSSL::Crypto INTERFACE IMPORTED)        # MD5 has its own code here
add_library(Threads::Threads INTERFACE IMPORTED)       # no threads in the page
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${SPOTDIFF_WEB_PREFIX}/include)

# A platform seam's browser file (X_web.cpp) takes the place of its desktop file (X.cpp).
file(GLOB web_seams CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/*_web.cpp)
foreach(web_file ${web_seams})
  string(REGEX REPLACE "_web\\.cpp$" ".cpp" desktop_file ${web_file})
  if(EXISTS ${desktop_file})
    set_source_files_properties(${desktop_file} PROPERTIES HEADER_FILE_ONLY ON)
  endif()
endforeach()

# The program links into page/; tools/web_bundle.py makes the host's folder from it.
function(spotdiff_web_page target)
  set(linked ${CMAKE_BINARY_DIR}/page)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${linked})
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB -sENVIRONMENT=web
    -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXPORTED_RUNTIME_METHODS=['FS','ccall']
    # SDL's audio calls these from its JavaScript (emscripten's own SDL port asks for them
    # too); in a file, as their names start with a dollar sign.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/sdl_library_funcs.json
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/page.js"
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/canvas_pixels.js"
    "SHELL:--preload-file ${SPOTDIFF_WEB_RES}@/res"
    "SHELL:--preload-file ${SPOTDIFF_WEB_FONT}@/font/wqy-microhei.ttf")
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS ${SPOTDIFF_WEB_RES}/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/page.js
    ${CMAKE_SOURCE_DIR}/web/canvas_pixels.js
    ${SPOTDIFF_WEB_FONT} ${packed})
  # Binaryen's optimiser once more over what emcc's -Oz left: a few KB fewer, the same
  # program (it neither adds features nor renames what the script calls).
  find_program(SPOTDIFF_WASM_OPT wasm-opt)
  if(SPOTDIFF_WASM_OPT)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${SPOTDIFF_WASM_OPT} -Oz ${linked}/spotdiff.wasm -o ${linked}/spotdiff.wasm
      VERBATIM)
  endif()
  set(stamp ${CMAKE_BINARY_DIR}/site.stamp)
  find_program(SPOTDIFF_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)  # Debian's
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${SPOTDIFF_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web_bundle.py --build ${linked}
      --web ${CMAKE_SOURCE_DIR}/web --res ${CMAKE_SOURCE_DIR}/res --out ${SPOTDIFF_WEB_OUT}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${target} ${CMAKE_SOURCE_DIR}/tools/web_bundle.py ${CMAKE_SOURCE_DIR}/web/index.html
      ${CMAKE_SOURCE_DIR}/web/service_worker.js ${CMAKE_SOURCE_DIR}/res/Vantle/Sprites/StartBg.png
    COMMENT "The host's folder: ${SPOTDIFF_WEB_OUT}" VERBATIM)
  add_custom_target(${target}_site ALL DEPENDS ${stamp})
endfunction()
