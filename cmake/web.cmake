# The browser build (emcmake, driven by tools/web.sh): the libraries come from
# SPOTDIFF_WEB_PREFIX, built there from Debian's sources; the page goes to
# SPOTDIFF_WEB_OUT. The targets keep the names the native build gets from
# pkg-config and find_package, so the layers link the same way.
set(SPOTDIFF_WEB_PREFIX "" CACHE PATH "Where tools/web.sh installed the web libraries")
set(SPOTDIFF_WEB_OUT "${CMAKE_BINARY_DIR}" CACHE PATH "Folder of the page")
set(SPOTDIFF_WEB_FONT "" CACHE FILEPATH "The font packed with the resources")
if(NOT SPOTDIFF_WEB_PREFIX OR NOT SPOTDIFF_WEB_FONT)
  message(FATAL_ERROR "the browser build is made by tools/web.sh")
endif()
set(web_lib ${SPOTDIFF_WEB_PREFIX}/lib)

# Every C++ source may throw and catch: emscripten ignores exceptions unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
add_compile_options(-include ${CMAKE_SOURCE_DIR}/web/charconv_compat.h)

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE
  ${SPOTDIFF_WEB_PREFIX}/include/SDL2 ${SPOTDIFF_WEB_PREFIX}/include)
target_link_libraries(PkgConfig::SDL2 INTERFACE
  ${web_lib}/libSDL2_mixer.a ${web_lib}/libSDL2_ttf.a ${web_lib}/libfreetype.a
  ${web_lib}/libSDL2_image.a ${web_lib}/libpng16.a ${web_lib}/libz.a ${web_lib}/libSDL2.a)
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED)  # the font is packed instead
add_library(OpenSSL::Crypto INTERFACE IMPORTED)        # MD5 has its own code here
add_library(Threads::Threads INTERFACE IMPORTED)       # no threads in the page
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${SPOTDIFF_WEB_PREFIX}/include)

# Native sources with a *_web.cpp twin.
set_source_files_properties(platform/md5.cpp PROPERTIES HEADER_FILE_ONLY ON)

function(spotdiff_web_page target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY ${SPOTDIFF_WEB_OUT})
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB -sENVIRONMENT=web
    -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXPORTED_RUNTIME_METHODS=['FS','ccall']
    # SDL's audio calls these from its JavaScript (emscripten's own SDL port asks for them
    # too); in a file, as their names start with a dollar sign.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/sdl_library_funcs.json
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/page.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/res@/res"
    "SHELL:--preload-file ${SPOTDIFF_WEB_FONT}@/font/wqy-microhei.ttf")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/page.js
    ${SPOTDIFF_WEB_FONT})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/index.html
      ${SPOTDIFF_WEB_OUT}/index.html)
endfunction()
