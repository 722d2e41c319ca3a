# Runs one driver script and compares its standard output with the expected file.
# A folder NAME.home beside the script is copied to HOME (emptied first) and the program
# runs on that copy as its program folder.
# A file NAME.skins beside the script names sample skins (one per line, from the folder
# SAMPLE_SKINS, or else from the skins the program ships, SHIPPED_SKINS) that are put into
# the program folder's Skins folder.
# A file NAME.sounds beside the script names interface sounds the program ships (one file
# name per line, from the folder SHIPPED_SOUNDS) that are put into the program folder's
# Sounds folder.
get_filename_component(script_dir ${SCRIPT} DIRECTORY)
get_filename_component(stem ${SCRIPT} NAME_WE)
set(home_dir ${script_dir}/${stem}.home)
set(skins_list ${script_dir}/${stem}.skins)
set(sounds_list ${script_dir}/${stem}.sounds)
if(HOME AND (IS_DIRECTORY ${home_dir} OR EXISTS ${skins_list} OR EXISTS ${sounds_list}))
  file(REMOVE_RECURSE ${HOME})
  file(MAKE_DIRECTORY ${HOME})
  if(IS_DIRECTORY ${home_dir})
    file(COPY ${home_dir}/ DESTINATION ${HOME})
  endif()
  if(EXISTS ${skins_list})
    file(STRINGS ${skins_list} skins)
    file(MAKE_DIRECTORY ${HOME}/Skins)
    foreach(skin IN LISTS skins)
      set(from ${SAMPLE_SKINS}/${skin}.ovskin)
      if(NOT EXISTS ${from})
        set(from ${SHIPPED_SKINS}/${skin}.ovskin)
      endif()
      if(NOT EXISTS ${from})
        message(FATAL_ERROR "no skin ${skin} in ${SAMPLE_SKINS} or ${SHIPPED_SKINS}")
      endif()
      file(COPY ${from} DESTINATION ${HOME}/Skins)
    endforeach()
  endif()
  if(EXISTS ${sounds_list})
    file(STRINGS ${sounds_list} sounds)
    file(MAKE_DIRECTORY ${HOME}/Sounds)
    foreach(sound IN LISTS sounds)
      if(NOT EXISTS ${SHIPPED_SOUNDS}/${sound})
        message(FATAL_ERROR "no sound ${sound} in ${SHIPPED_SOUNDS}")
      endif()
      file(COPY ${SHIPPED_SOUNDS}/${sound} DESTINATION ${HOME}/Sounds)
    endforeach()
  endif()
  set(ENV{ORVELCALC_HOME} ${HOME})
else()
  # The driver makes a fresh program folder of the script's own.
  unset(ENV{ORVELCALC_HOME})
endif()
# The user's configuration (registry store, autostart entries) of a run stays beside its
# program folder, away from the real one.
if(HOME)
  file(REMOVE_RECURSE ${HOME}-config)
  file(MAKE_DIRECTORY ${HOME}-config)
  set(ENV{XDG_CONFIG_HOME} ${HOME}-config)
endif()
execute_process(COMMAND ${DRIVER} ${SCRIPT}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "driver exited with ${rc}\n${err}\n${out}")
endif()
file(READ ${EXPECTED} expected)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "output differs from ${EXPECTED}\n--- got ---\n${out}\n--- expected ---\n${expected}")
endif()
