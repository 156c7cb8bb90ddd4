# fc_library(name SOURCES a.cpp b.cpp DEPS other_lib ...): one static library per subsystem.
# Include paths are rooted at src/, so code includes "host/Scene.hpp", "card_model/FlashCard.hpp".
# (Installed, the kit's pieces are rooted at include/zintra/ instead: see ZintraInstall.cmake.)
function(fc_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/src>)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# fc_test(name SOURCES ... DEPS ...): a GoogleTest executable registered with CTest.
# Tests run with SDL's offscreen video and dummy audio drivers, so no display or sound card is needed.
function(fc_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;FC_SOURCE_DIR=${CMAKE_SOURCE_DIR};FC_BINARY_DIR=${CMAKE_BINARY_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()
