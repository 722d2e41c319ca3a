# Installs the build into a fresh PREFIX as a user does (stripped) and checks what landed
# there: the program without symbols or debugging information, its shipped files, the
# desktop entry (valid by desktop-file-validate when that is installed), the shipped
# skins and sounds and the icon at every theme size.
#   cmake -DBUILD=<build folder> -DSOURCE=<source folder> -DPREFIX=<folder>
#         -DREADELF=<readelf> -P CheckInstall.cmake
#
# The user's own installation keeps its manifest: a plain `cmake --install` writes the
# list of installed files to BUILD/install_manifest.txt, which is what removes that
# installation again. The check installs the one component every rule of the build
# belongs to, "Unspecified", which installs the same files but lists them in
# BUILD/install_manifest_Unspecified.txt, and fails when the user's manifest changed.
set(users_manifest "${BUILD}/install_manifest.txt")
set(own_manifest "${BUILD}/install_manifest_Unspecified.txt")
function(manifest_state out)
  if(EXISTS "${users_manifest}")
    file(SHA256 "${users_manifest}" hash)
    set(${out} "${hash}" PARENT_SCOPE)
  else()
    set(${out} "none" PARENT_SCOPE)
  endif()
endfunction()

set(failures "")
macro(fail what)
  string(APPEND failures "${what}\n")
endmacro()

# A rule of another component would be missing from the check's installation.
file(GLOB_RECURSE install_scripts "${BUILD}/cmake_install.cmake")
# Other build folders inside this one (another test makes and removes a fresh build there
# while this one runs) are no part of this build's installation.
list(FILTER install_scripts EXCLUDE REGEX "^${BUILD}/tests/install-inputs-build/")
foreach(script IN LISTS install_scripts)
  file(STRINGS "${script}" components REGEX "CMAKE_INSTALL_COMPONENT STREQUAL \"")
  list(FILTER components EXCLUDE REGEX "STREQUAL \"Unspecified\"")
  if(components)
    message(FATAL_ERROR "${script} installs a component other than Unspecified: ${components}")
  endif()
endforeach()

manifest_state(before)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}" --strip
                        --component Unspecified
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
manifest_state(after)
if(NOT rc EQUAL 0)
  file(REMOVE "${own_manifest}")
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}")
endif()
if(NOT before STREQUAL after)
  fail("the installation changed the user's ${users_manifest}")
endif()
# The check's manifest names every file that landed in the prefix, and nothing else.
file(STRINGS "${own_manifest}" listed)
file(REMOVE "${own_manifest}")
file(GLOB_RECURSE landed LIST_DIRECTORIES false "${PREFIX}/*")
list(SORT listed)
list(SORT landed)
if(NOT listed STREQUAL landed)
  fail("the manifest lists other files than the installation made:\n  listed: ${listed}\n  made: ${landed}")
endif()

if(NOT EXISTS "${PREFIX}/bin/orvelcalc" OR IS_DIRECTORY "${PREFIX}/bin/orvelcalc")
  fail("no program in bin")
else()
  execute_process(COMMAND test -x "${PREFIX}/bin/orvelcalc" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    fail("bin/orvelcalc cannot be run")
  endif()
  # A stripped program has neither a symbol table nor debugging sections.
  execute_process(COMMAND "${READELF}" --section-headers --wide "${PREFIX}/bin/orvelcalc"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE sections ERROR_VARIABLE sections)
  if(NOT rc EQUAL 0 OR NOT sections MATCHES "\\.text")
    fail("the sections of bin/orvelcalc cannot be read (${rc}): ${sections}")
  elseif(sections MATCHES "\\.(symtab|debug_[a-z]+)")
    fail("bin/orvelcalc is not stripped: it has a section ${CMAKE_MATCH_0}")
  endif()
endif()

# Each file `rel` of the list `files` (from the folder `from`) is installed as it is, where
# the installed program looks for its shipped files (<exe>/../share/orvelcalc).
function(check_shipped files from)
  foreach(rel IN LISTS files)
    set(installed "${PREFIX}/share/orvelcalc/${rel}")
    if(NOT EXISTS "${installed}")
      set(failures "${failures}shipped file ${rel} missing\n")
      continue()
    endif()
    file(SHA256 "${installed}" got)
    file(SHA256 "${from}/${rel}" want)
    if(NOT got STREQUAL want)
      set(failures "${failures}shipped file ${rel} differs\n")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# The shipped files of the source.
file(GLOB_RECURSE shipped RELATIVE "${SOURCE}/resources" "${SOURCE}/resources/Language/*")
if(NOT shipped)
  fail("the source has no shipped files to compare")
endif()
check_shipped("${shipped}" "${SOURCE}/resources")

# The build puts every language file beside the program as the installation does, so a
# program started from the build folder offers the same languages.
foreach(rel IN LISTS shipped)
  if(NOT EXISTS "${BUILD}/src/${rel}")
    fail("the build has no ${rel} beside the program")
  endif()
endforeach()

# The manual page, as the build filled it in, where man finds it.
set(page "${PREFIX}/share/man/man1/orvelcalc.1")
if(NOT EXISTS "${page}")
  fail("no manual page")
else()
  file(SHA256 "${page}" got)
  file(SHA256 "${BUILD}/src/orvelcalc.1" want)
  if(NOT got STREQUAL want)
    fail("the manual page differs from the build's")
  endif()
endif()

# The installed program answers --version without a display.
if(EXISTS "${PREFIX}/bin/orvelcalc")
  execute_process(COMMAND env -u DISPLAY -u WAYLAND_DISPLAY "${PREFIX}/bin/orvelcalc" --version
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "^Orvel Calculator [0-9]" OR NOT err STREQUAL "")
    fail("bin/orvelcalc --version gave status ${rc}, output '${out}', errors '${err}'")
  endif()
endif()

# The skins the build draws and ships, as the build made them.
file(GLOB skins RELATIVE "${BUILD}/src" "${BUILD}/src/Skins/*.ovskin")
list(LENGTH skins skin_count)
if(skin_count LESS 2)
  fail("the build has fewer than two shipped skins")
endif()
check_shipped("${skins}" "${BUILD}/src")

# The interface sounds the build makes, as the build made them.
set(sounds Sounds/MsgInformation.wav Sounds/MsgExclamation.wav Sounds/Default.wav
           Sounds/MenuClick.wav)
check_shipped("${sounds}" "${BUILD}/src")

set(entry "${PREFIX}/share/applications/orvelcalc.desktop")
if(NOT EXISTS "${entry}")
  fail("no desktop entry")
else()
  file(STRINGS "${entry}" lines)
  foreach(want "[Desktop Entry]" "Type=Application" "Name=Orvel Calculator" "Icon=orvelcalc"
          "Categories=Utility;Calculator;" "Exec=\"${PREFIX}/bin/orvelcalc\"")
    list(FIND lines "${want}" at)
    if(at LESS 0)
      fail("desktop entry lacks the line ${want}")
    endif()
  endforeach()
  list(FILTER lines INCLUDE REGEX "^Comment=.")
  if(NOT lines)
    fail("desktop entry has no comment")
  endif()
  find_program(validate desktop-file-validate)
  if(validate)
    execute_process(COMMAND "${validate}" "${entry}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                    ERROR_VARIABLE out)
    if(NOT rc EQUAL 0 OR out MATCHES "error")
      fail("desktop-file-validate: ${out}")
    endif()
  endif()
endif()

# Each icon is a PNG of its folder's size: the signature, then IHDR's width and height.
foreach(size 16 24 32 48 64 128 256)
  set(icon "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/orvelcalc.png")
  if(NOT EXISTS "${icon}")
    fail("no ${size}x${size} icon")
    continue()
  endif()
  file(READ "${icon}" head LIMIT 24 HEX)
  math(EXPR want "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${want}" 2 -1 want)
  string(LENGTH "${want}" n)
  while(n LESS 8)
    string(PREPEND want "0")
    math(EXPR n "${n} + 1")
  endwhile()
  if(NOT head STREQUAL "89504e470d0a1a0a0000000d49484452${want}${want}")
    fail("${size}x${size} icon is not a ${size} x ${size} PNG: ${head}")
  endif()
endforeach()

# The installed program's --help names its manual page as the manual system finds it:
# by name where the program's folder is on PATH, by its path otherwise. The Help menu
# says the same words (one function gives both).
if(EXISTS "${PREFIX}/bin/orvelcalc")
  foreach(on_path IN ITEMS yes no)
    if(on_path)
      set(path "${PREFIX}/bin:/usr/bin:/bin")
      set(want "More in the manual page: man orvelcalc\n")
    else()
      set(path "/usr/bin:/bin")
      set(want "More in the manual page: man ${PREFIX}/share/man/man1/orvelcalc.1\n")
    endif()
    execute_process(COMMAND env "PATH=${path}" "${PREFIX}/bin/orvelcalc" --help
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    string(FIND "${out}" "${want}" at)
    if(NOT rc EQUAL 0 OR at LESS 0)
      fail("bin/orvelcalc --help with PATH=${path} does not end with '${want}': ${out}${err}")
    endif()
  endforeach()
endif()

# The README's removal (scripts/uninstall.sh with the manifest) leaves nothing of a prefix
# the installation made: neither the files nor the folders they were in, nor the prefix.
# The prefix did not exist before, so every folder in it is one the installation made, as
# scripts/install.sh records them beside the manifest.
# (as cmake writes a manifest: one file a line, no line break after the last)
string(REPLACE ";" "\n" manifest_text "${listed}")
file(WRITE "${PREFIX}.manifest" "${manifest_text}")
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${PREFIX}/*")
set(made "${PREFIX}")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${entry}")
    list(APPEND made "${entry}")
  endif()
endforeach()
string(REPLACE ";" "\n" made_text "${made}")
file(WRITE "${PREFIX}.manifest.folders.txt" "${made_text}\n")
execute_process(COMMAND "${SOURCE}/scripts/uninstall.sh" "${PREFIX}.manifest"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(REMOVE "${PREFIX}.manifest" "${PREFIX}.manifest.folders.txt")
file(GLOB_RECURSE left LIST_DIRECTORIES true "${PREFIX}/*")
if(NOT rc EQUAL 0 OR left OR EXISTS "${PREFIX}")
  fail("scripts/uninstall.sh (${rc}: ${out}) left the prefix or in it: ${left}")
endif()

file(REMOVE_RECURSE "${PREFIX}")
if(failures)
  message(FATAL_ERROR "The installation is incomplete:\n${failures}")
endif()
