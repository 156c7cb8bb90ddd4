# Box2D for the browser build: compiled from Debian's source package (scripts/fetch-box2d-source.sh
# unpacks it outside git), since the desktop's libbox2d is a native library that wasm cannot link.
if(TARGET box2d)
  return()
endif()
set(FC_BOX2D_SOURCE_DIR "" CACHE PATH "Unpacked Box2D source (scripts/fetch-box2d-source.sh prints it)")
# Fetching is set-up (make web-deps), never part of configuring or building.
if(NOT FC_BOX2D_SOURCE_DIR)
  message(FATAL_ERROR "Box2D source: not given; run `make web-build`, or pass "
    "-DFC_BOX2D_SOURCE_DIR=$(bash scripts/fetch-box2d-source.sh)")
endif()
if(NOT EXISTS ${FC_BOX2D_SOURCE_DIR}/include/box2d/box2d.h)
  message(FATAL_ERROR "Box2D source: no include/box2d/box2d.h under ${FC_BOX2D_SOURCE_DIR}")
endif()
file(GLOB_RECURSE FC_BOX2D_SOURCES ${FC_BOX2D_SOURCE_DIR}/src/*.cpp)
add_library(box2d STATIC ${FC_BOX2D_SOURCES})
target_include_directories(box2d SYSTEM PUBLIC ${FC_BOX2D_SOURCE_DIR}/include)
target_include_directories(box2d PRIVATE ${FC_BOX2D_SOURCE_DIR}/src)
# Upstream code: its warnings are not ours to fix, and -Werror must not stop the build on them.
target_compile_options(box2d PRIVATE -w)
