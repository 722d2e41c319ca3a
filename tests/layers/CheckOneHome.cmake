# Each name has one home in the sources:
#
#  - the product's name, its X window class and the names of its settings file and
#    calculation log are written only in the template of the generated product header
#    (src/Product.h.in, from the top CMakeLists.txt); no string literal of a source of
#    src/ or tools/ spells them;
#  - a form's name is written only in its class (its kFormName and the header's comment):
#    no string literal of another file spells it, alone or as "name.Control".
#
# A literal that breaks the rule is listed with its file and line, and the check fails.
# Comments may name anything.
#
# NAMES are found anywhere in a literal, FILE_NAMES as a whole literal or after a '/'.
#
#   cmake -DSOURCE=<the source tree> "-DNAMES=<name|...>" "-DFILE_NAMES=<name|...>"
#         -P CheckOneHome.cmake
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" NAMES "${NAMES}")
string(REPLACE "|" ";" FILE_NAMES "${FILE_NAMES}")
if(NOT NAMES OR NOT FILE_NAMES)
  message(FATAL_ERROR "No names given (-DNAMES=<name|...> -DFILE_NAMES=<name|...>)")
endif()

if(NOT IS_DIRECTORY "${SOURCE}/src")
  message(FATAL_ERROR "No source tree given (-DSOURCE=<tree with src/>): '${SOURCE}'")
endif()

# The text as a regular expression that matches it literally.
function(literal_regex text out)
  string(REGEX REPLACE "([][.*+?^$()|\\\\])" "\\\\\\1" escaped "${text}")
  set(${out} "${escaped}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files "${SOURCE}/src/*.h" "${SOURCE}/src/*.cpp" "${SOURCE}/tools/*.h"
     "${SOURCE}/tools/*.cpp")
if(NOT files)
  message(FATAL_ERROR "No source file found below ${SOURCE}")
endif()

# The forms: every header that gives its class a kFormName.
set(forms)
foreach(file IN LISTS files)
  if(file MATCHES "\\.h$")
    file(STRINGS "${file}" lines REGEX "kFormName = \"[A-Za-z0-9_]+\"")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "kFormName = \"([A-Za-z0-9_]+)\"" found "${line}")
      list(APPEND forms "${CMAKE_MATCH_1}")
      set(home_${CMAKE_MATCH_1} "${file}")
    endforeach()
  endif()
endforeach()
list(LENGTH forms form_count)
if(form_count EQUAL 0)
  message(FATAL_ERROR "No form with a kFormName found below ${SOURCE}/src")
endif()

set(faults)
foreach(file IN LISTS files)
  file(RELATIVE_PATH shown "${SOURCE}" "${file}")
  get_filename_component(stem "${file}" NAME_WE)
  file(STRINGS "${file}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    # A comment to the end of the line goes (not the // of an address in a literal).
    string(REGEX REPLACE "(^|[ \t])//.*$" "" code "${line}")
    if(NOT code MATCHES "\"")
      continue()
    endif()
    foreach(name IN LISTS NAMES)
      literal_regex("${name}" pattern)
      if(code MATCHES "\"[^\"]*${pattern}")
        list(APPEND faults "${shown}:${number}: spells \"${name}\" (Product.h has it)")
      endif()
    endforeach()
    foreach(name IN LISTS FILE_NAMES)
      literal_regex("${name}" pattern)
      if(code MATCHES "[\"/]${pattern}\"")
        list(APPEND faults "${shown}:${number}: spells \"${name}\" (Product.h has it)")
      endif()
    endforeach()
    foreach(form IN LISTS forms)
      # The form's own header and sources (frmMain.h, frmMain.cpp, frmMainMenus.cpp, ...).
      get_filename_component(home_dir "${home_${form}}" DIRECTORY)
      get_filename_component(dir "${file}" DIRECTORY)
      if(dir STREQUAL home_dir AND stem MATCHES "^${form}")
        continue()
      endif()
      if(code MATCHES "\"${form}[\".]")
        list(APPEND faults "${shown}:${number}: spells the form name \"${form}\" (${form}::kFormName)")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults count)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "${count} literal(s) spell a name that has its home elsewhere:\n  ${text}")
endif()
list(LENGTH files file_count)
message(STATUS "${file_count} files spell no product name, file name or other form's name")
