# The lower layers of src/ include only their own headers and those of the layers below:
#
#   platform <- runtime <- services <- graphics <- skin <- controls <- frame <- the top
#
# (calculator, shell, toolwindows and the executables sit above them and call each other
# freely). Each layer is a library of its own (src/CMakeLists.txt). A file of a lower layer that includes a header of a higher folder, or
# reaches out of src/ with "..", is listed and the check fails.
#
#   cmake -DSOURCE=<the src folder> -P CheckLayerIncludes.cmake
cmake_minimum_required(VERSION 3.25)

set(layers platform runtime services graphics skin controls frame)

if(NOT IS_DIRECTORY "${SOURCE}")
  message(FATAL_ERROR "No source folder given (-DSOURCE=<src>): '${SOURCE}'")
endif()

# Every folder of src/: an include whose first part names one of them is a project header.
file(GLOB entries LIST_DIRECTORIES true RELATIVE "${SOURCE}" "${SOURCE}/*")
set(folders)
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${SOURCE}/${entry}")
    list(APPEND folders ${entry})
  endif()
endforeach()

set(allowed)
set(faults)
set(checked 0)
foreach(layer IN LISTS layers)
  list(APPEND allowed ${layer})
  file(GLOB_RECURSE files RELATIVE "${SOURCE}" "${SOURCE}/${layer}/*.h" "${SOURCE}/${layer}/*.hpp"
       "${SOURCE}/${layer}/*.cpp" "${SOURCE}/${layer}/*.cc" "${SOURCE}/${layer}/*.inc")
  foreach(file IN LISTS files)
    math(EXPR checked "${checked} + 1")
    file(STRINGS "${SOURCE}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "include[ \t]*[\"<]([^\">]+)[\">]")
        continue()
      endif()
      set(header "${CMAKE_MATCH_1}")
      string(REGEX MATCH "^[^/]+" top "${header}")
      if(header MATCHES "(^|/)\\.\\.(/|$)")
        list(APPEND faults "src/${file}: includes ${header}, outside the folders of src/")
      elseif(header MATCHES "/" AND top IN_LIST folders AND NOT top IN_LIST allowed)
        string(REPLACE ";" ", " below "${allowed}")
        list(APPEND faults "src/${file}: includes ${header} (${layer} may include only ${below})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "No source file found below ${SOURCE}")
endif()
if(faults)
  list(LENGTH faults count)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "${count} include(s) point up out of their layer:\n  ${text}")
endif()
message(STATUS "${checked} files of the lower layers include only their own and lower layers")
