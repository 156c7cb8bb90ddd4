# Where includes are rooted: the host, the platforms and the server at src/ ("host/Scene.hpp"), the
# kit's pieces at src/kit/ ("event_bus/Messenger.hpp") and the game's at src/game/
# ("card_model/FlashCard.hpp"), so a piece includes the same path in the tree and installed under
# include/zintra/ (see ZintraInstall.cmake). Tests see every root, and tests/ mirrored the same way.
set(FC_SOURCE_ROOTS ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/kit ${CMAKE_SOURCE_DIR}/src/game)
set(FC_TEST_ROOTS ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/kit ${CMAKE_SOURCE_DIR}/tests/game)

# fc_include_root(out dir): the include root of the sources in dir.
function(fc_include_root out dir)
  foreach(root IN ITEMS kit game)
    if(dir MATCHES "^${CMAKE_SOURCE_DIR}/src/${root}(/|$)")
      set(${out} ${CMAKE_SOURCE_DIR}/src/${root} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} ${CMAKE_SOURCE_DIR}/src PARENT_SCOPE)
endfunction()

# fc_library(name SOURCES a.cpp b.cpp DEPS other_lib ...): one static library per subsystem, exposing
# its folder's include root.
function(fc_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  fc_include_root(root ${CMAKE_CURRENT_SOURCE_DIR})
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${root}>)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# fc_screen(name SOURCES ... DEPS ...): a screen's builder library (an fc_library); the registry of
# scenes links every one, so a new screen's folder is all the build needs to know of it.
function(fc_screen name)
  fc_library(${name} ${ARGN})
  set_property(GLOBAL APPEND PROPERTY FC_SCREEN_LIBRARIES ${name})
endfunction()

# fc_test(name SOURCES ... DEPS ...): a GoogleTest executable registered with CTest.
# Tests run with SDL's offscreen video and dummy audio drivers, so no display or sound card is needed.
function(fc_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${FC_SOURCE_ROOTS} ${FC_TEST_ROOTS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Discovered tests take one value per property, so a list of variables in ENVIRONMENT would keep
  # only its first; the tests run through env instead, which also lists the variables once.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "env;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;FC_SOURCE_DIR=${CMAKE_SOURCE_DIR};FC_BINARY_DIR=${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DISCOVERY_TIMEOUT 60)
endfunction()
