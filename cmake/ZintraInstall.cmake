# `cmake --install` puts the utility library (the "Zintra" kit) where another CMake project finds it:
#   include/zintra/<folder>/*.hpp    every piece's headers, laid out as under their include root
#                                    (src/, src/kit/), so their own "host/Scene.hpp" and
#                                    "event_bus/Messenger.hpp" includes resolve inside include/zintra/
#   include/zintra/Zintra.hpp        the umbrella header, listing every installed header
#   lib/libzintra_*.a                the pieces' static libraries (prefixed: "host" alone would clash)
#   lib/cmake/Zintra/                ZintraConfig.cmake, its version file and the exported targets
# The game's own targets are not installed: nothing here names them.
include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(ZINTRA_VERSION 1.0.0)
set(ZINTRA_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Zintra)

# target | exported name (Zintra::<name>) | header folder under its include root (src/kit/ for the
# kit's pieces, src/ for the host and the drivers). Dependencies come first, so the
# umbrella header includes the host before the pieces built on it.
set(ZINTRA_PIECES
  "host|Host|host"
  "event_bus|EventBus|event_bus"
  "utilities|Utilities|utilities"
  "scene_control|SceneControl|scene_control"
  "audio|Audio|audio"
  "projectile_kit|ProjectileKit|projectile_kit"
  "headless|Headless|platform/headless"
  "mixer|Mixer|platform/mixer"
  "sdl_platform|Sdl|platform/sdl")

# Headers of the folders above that are not the library's: the game's own events, and the browser's
# small demangler, which the desktop library does not compile.
set(ZINTRA_PRIVATE_HEADERS event_bus/GameEvents.hpp utilities/MangledName.hpp)

set(_zintra_targets)
set(_zintra_umbrella_includes)
foreach(piece IN LISTS ZINTRA_PIECES)
  string(REPLACE "|" ";" piece "${piece}")
  list(GET piece 0 target)
  list(GET piece 1 exported)
  list(GET piece 2 folder)
  if(NOT TARGET ${target})
    continue()
  endif()
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${exported} OUTPUT_NAME zintra_${target})
  # include/ for <zintra/...>, include/zintra/ for the headers' own "host/Scene.hpp" includes.
  target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
                                                 $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/zintra>)
  target_compile_features(${target} PUBLIC cxx_std_20)
  add_library(Zintra::${exported} ALIAS ${target})
  list(APPEND _zintra_targets ${target})

  set(root ${CMAKE_SOURCE_DIR}/src)
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/src/kit/${folder})
    set(root ${CMAKE_SOURCE_DIR}/src/kit)
  endif()
  file(GLOB headers RELATIVE ${root} CONFIGURE_DEPENDS ${root}/${folder}/*.hpp)
  list(SORT headers)
  list(REMOVE_ITEM headers ${ZINTRA_PRIVATE_HEADERS})
  foreach(header IN LISTS headers)
    install(FILES ${root}/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zintra/${folder})
    string(APPEND _zintra_umbrella_includes "#include \"${header}\"\n")
  endforeach()
endforeach()

# Zintra::Zintra: every piece at once.
add_library(zintra INTERFACE)
set_target_properties(zintra PROPERTIES EXPORT_NAME Zintra)
target_link_libraries(zintra INTERFACE ${_zintra_targets})
add_library(Zintra::Zintra ALIAS zintra)

set(_zintra_umbrella ${CMAKE_BINARY_DIR}/zintra/Zintra.hpp)
file(CONFIGURE OUTPUT ${_zintra_umbrella} CONTENT
"#pragma once
// The whole Zintra kit in one include: the host, the event bus, the utilities, scene control, the
// audio manager, the projectile kit and the headless, mixer and SDL drivers.
${_zintra_umbrella_includes}")
install(FILES ${_zintra_umbrella} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zintra)

install(TARGETS ${_zintra_targets} zintra EXPORT ZintraTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT ZintraTargets NAMESPACE Zintra:: DESTINATION ${ZINTRA_CONFIG_DIR})

set(ZINTRA_HAVE_MIXER OFF)
if(TARGET mixer)
  set(ZINTRA_HAVE_MIXER ON)
endif()
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ZintraConfig.cmake.in
  ${CMAKE_BINARY_DIR}/zintra/ZintraConfig.cmake INSTALL_DESTINATION ${ZINTRA_CONFIG_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/zintra/ZintraConfigVersion.cmake
  VERSION ${ZINTRA_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/zintra/ZintraConfig.cmake ${CMAKE_BINARY_DIR}/zintra/ZintraConfigVersion.cmake
  DESTINATION ${ZINTRA_CONFIG_DIR})
