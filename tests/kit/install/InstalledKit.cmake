# cmake -DCHECK=headers|example -DBUILD_DIR=... -DWORK_DIR=... -DPROJECT_DIR=... -DGENERATOR=...
#       -DCXX=... [-DFLAGS=...] -P InstalledKit.cmake
# Installs the kit from BUILD_DIR into a fresh prefix, then configures and builds PROJECT_DIR against
# that prefix alone; for the example, plays it headless and checks what it prints.
cmake_minimum_required(VERSION 3.20)

function(Run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
endfunction()

set(prefix ${WORK_DIR}/prefix)
set(project_build ${WORK_DIR}/build)
file(REMOVE_RECURSE ${WORK_DIR})

Run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# Nothing of the game comes with the kit.
file(GLOB installed_folders LIST_DIRECTORIES true RELATIVE ${prefix}/include/zintra ${prefix}/include/zintra/*)
foreach(game_folder IN ITEMS card_model game_screen menus learning progress scenes language game_sound)
  if(game_folder IN_LIST installed_folders)
    message(FATAL_ERROR "the game's ${game_folder}/ was installed with the kit")
  endif()
endforeach()

cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
Run("configure ${PROJECT_DIR}" ${CMAKE_COMMAND} -S ${PROJECT_DIR} -B ${project_build} -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix}
    "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
Run("build ${PROJECT_DIR}" ${CMAKE_COMMAND} --build ${project_build} -j ${jobs})
if(CHECK STREQUAL "headers")
  message(STATUS "every installed header compiles from ${prefix} alone")
  return()
endif()

# Plays `rounds` rounds with `seed`; sets <out>_stdout and <out>_stderr.
function(Play out seed rounds)
  execute_process(COMMAND ${project_build}/lobber --headless --rounds ${rounds} --seed ${seed}
    RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr TIMEOUT 60)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "lobber --seed ${seed} exited with ${rc}:\n${stdout}\n${stderr}")
  endif()
  set(${out}_stdout "${stdout}" PARENT_SCOPE)
  set(${out}_stderr "${stderr}" PARENT_SCOPE)
endfunction()

set(rounds 6)
Play(first 7 ${rounds})
Play(again 7 ${rounds})
Play(other 8 ${rounds})
message(STATUS "lobber --seed 7:\n${first_stdout}")

# Every aimed shot reaches its target: the installed projectile maths agrees with the installed
# physics, and the bus carried each round's end to the scoreboard.
if(NOT first_stdout MATCHES "hits ([0-9]+) of ([0-9]+)")
  message(FATAL_ERROR "no score line")
endif()
if(NOT CMAKE_MATCH_2 EQUAL rounds OR NOT CMAKE_MATCH_1 EQUAL rounds)
  message(FATAL_ERROR "${CMAKE_MATCH_1} hits of ${CMAKE_MATCH_2} rounds; every one of ${rounds} should hit")
endif()
string(REGEX MATCHALL "target \\([^)]*\\)" aimed "${first_stdout}")
list(LENGTH aimed aimed_count)
if(NOT aimed_count EQUAL rounds)
  message(FATAL_ERROR "${aimed_count} rounds aimed, ${rounds} played")
endif()
set(places ${aimed})
list(REMOVE_DUPLICATES places)
list(LENGTH places distinct)
if(distinct LESS 2)
  message(FATAL_ERROR "every target fell in the same place")
endif()

# The random numbers replay from their seed, and another seed places other targets.
if(NOT first_stdout STREQUAL again_stdout)
  message(FATAL_ERROR "the same seed played differently:\n${first_stdout}\n---\n${again_stdout}")
endif()
string(REGEX MATCHALL "target \\([^)]*\\)" other_aimed "${other_stdout}")
if(other_aimed STREQUAL aimed)
  message(FATAL_ERROR "seeds 7 and 8 placed the same targets")
endif()

# The log prefix names the listener's run-time class and operation.
if(NOT first_stderr MATCHES "\\] \\[Scoreboard\\.Count\\] ${rounds} of ${rounds}")
  message(FATAL_ERROR "no scoreboard log line with its class prefix:\n${first_stderr}")
endif()
