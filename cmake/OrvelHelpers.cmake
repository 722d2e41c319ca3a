# Collects every .cpp below the given folders (relative to the current source dir), when
# CMake configures: the build does not look again (no CONFIGURE_DEPENDS, whose look would
# start a CMake process for every build); ./run.sh and ./test.sh configure again when a
# source file was added or removed (scripts/build-steps.sh).
function(orvel_collect_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# A library made of every source below the folders; an empty folder set still gives a
# target (an INTERFACE library) so that dependants link before the code lands.
function(orvel_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE" ${ARGN})
  orvel_collect_sources(srcs ${ARG_DIRS})
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${pattern}")
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
  endif()
endfunction()

# An executable made of every object of the layer's library and nothing but the libraries
# below it: a call from the layer up into a higher one is an undefined reference here,
# which a program's link could hide when the higher library happens to come first.
function(orvel_layer_link_check layer)
  set(main ${CMAKE_BINARY_DIR}/generated/layer_check_main.cpp)
  if(NOT EXISTS ${main})
    file(WRITE ${main} "// Made by the build: the empty program of the layers' link checks.\nint main() { return 0; }\n")
  endif()
  add_executable(layer_link_check_${layer} ${main})
  target_link_libraries(layer_link_check_${layer} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${layer}>")
endfunction()

# Links a library target whether it is static or an interface placeholder.
function(orvel_link name)
  get_target_property(kind ${name} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${name} INTERFACE ${ARGN})
  else()
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endfunction()

# add_test(NAME name COMMAND program [args...] [WORKING_DIRECTORY dir]) whose program runs
# through tests/own_environment.sh: a home, data, configuration, runtime and temporary
# folder of the test's own, fresh for each run, and nothing of the person's environment
# that the program reads (their ORVELCALC_HOME, display, XDG folders). A program that names
# a target runs that target's file, as with add_test.
function(orvel_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;WORKING_DIRECTORY" "COMMAND")
  list(POP_FRONT arg_COMMAND program)
  if(TARGET ${program})
    set(program $<TARGET_FILE:${program}>)
  endif()
  set(where)
  if(arg_WORKING_DIRECTORY)
    set(where WORKING_DIRECTORY ${arg_WORKING_DIRECTORY})
  endif()
  add_test(NAME ${arg_NAME} COMMAND ${PROJECT_SOURCE_DIR}/tests/own_environment.sh ${program}
                                    ${arg_COMMAND} ${where})
endfunction()
