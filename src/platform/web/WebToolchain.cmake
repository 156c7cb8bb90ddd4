# Settings for the Emscripten build, included by the root CMakeLists before any module: Box2D from
# Debian's source package, nlohmann-json and fmt used header-only from Debian's -dev packages, and
# the compiler flags Debian's emscripten 3.1.6 needs for the host's code.
if(NOT EMSCRIPTEN)
  return()
endif()

# A phone downloads every byte before the first frame: the release build is optimised for size above
# all, in the compiler as in the final wasm pass (a frame of the game is a few microseconds either
# way). Link-time optimisation lets the linker drop and fold across the libraries.
set(CMAKE_C_FLAGS_RELEASE "-Oz -flto -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -flto -DNDEBUG")
add_link_options("$<$<CONFIG:Release>:-Oz>" "$<$<CONFIG:Release>:-flto>")

include(${CMAKE_CURRENT_LIST_DIR}/WebBox2D.cmake)

# Emscripten compiles against its own sysroot, so /usr/include is not searched. Only the two
# header-only libraries are linked into a private include folder: the rest of /usr/include is the
# native libc's and must stay out of a wasm build.
set(FC_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${FC_WEB_INCLUDE})
foreach(dir nlohmann fmt)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "Missing /usr/include/${dir}: run scripts/install-deps.sh")
  endif()
  if(NOT EXISTS ${FC_WEB_INCLUDE}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${FC_WEB_INCLUDE}/${dir} SYMBOLIC)
  endif()
endforeach()
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${FC_WEB_INCLUDE})
endif()
if(NOT TARGET fmt::fmt)
  add_library(fmt::fmt INTERFACE IMPORTED GLOBAL)
  set_target_properties(fmt::fmt PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${FC_WEB_INCLUDE}
    INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)
endif()
if(NOT TARGET box2d::box2d)
  add_library(box2d::box2d ALIAS box2d)
endif()
# Every target may include the header-only libraries, as they do natively from /usr/include.
include_directories(SYSTEM ${FC_WEB_INCLUDE})

# The game keeps RTTI (components are found by dynamic_cast, services by type), but never asks a
# std::function for its target, a shared_ptr for its deleter or a std::any for its type_info. libc++
# leaves exactly those three queries out under this switch, and with them a type_info and a mangled
# name for every lambda stored in a std::function (1.3 KB gzip of the page). std::any then tells types
# apart by an address of its own, which is as exact inside one module. Set for every target, so all
# code agrees on the layout of these header-only classes.
add_compile_definitions(_LIBCPP_NO_RTTI)
# Emscripten's libc++ has coroutines only as <experimental/coroutine>, which clang marks deprecated.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# Exceptions in WebAssembly itself (every phone browser since 2021): emulating them in JavaScript sends
# every call that may throw through a JavaScript trampoline, which makes the code larger and each
# frame slower.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
