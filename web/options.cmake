# Options of the web build, set before the layers are made so that they compile with them.
#   emcmake cmake -S . -B build-web -DQUORVANE_DATA_DIR=build/data && cmake --build build-web
# (tools/dev.sh web does all of it, the data included).

# The optimisation level of the compile and of the link (where binaryen and the JavaScript optimizer
# run). -O2 and above run emscripten's JavaScript optimizer, which needs Debian's acorn package; a
# Node.js from outside the archive does not look in Debian's module folder unless told.
set(QUORVANE_WEB_OPTIMIZE "-O2" CACHE STRING "Optimisation flag of the web build")
# The build type's own flags are left out, so that this level alone decides and no debug information
# goes into the page.
foreach(config DEBUG RELEASE RELWITHDEBINFO MINSIZEREL)
  set(CMAKE_CXX_FLAGS_${config} "-DNDEBUG")
endforeach()
add_compile_options(${QUORVANE_WEB_OPTIMIZE})
add_link_options(${QUORVANE_WEB_OPTIMIZE})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

set(QUORVANE_DATA_DIR "" CACHE PATH "The data folder made by the native generator (build/data)")
if(NOT IS_DIRECTORY "${QUORVANE_DATA_DIR}")
  message(FATAL_ERROR "QUORVANE_DATA_DIR must name the generated data folder (build/data).")
endif()
get_filename_component(QUORVANE_DATA_DIR "${QUORVANE_DATA_DIR}" ABSOLUTE)
