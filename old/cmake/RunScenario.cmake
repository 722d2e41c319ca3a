# Runs one driver script and compares its standard output with the expected file.
# A folder NAME.home beside the script is copied to HOME (emptied first) and the program
# runs on that copy as its program folder.
# A file NAME.skins beside the script names sample skins (one per line, from the folder
# SAMPLE_SKINS) that are put into the program folder's Skins folder.
get_filename_component(script_dir ${SCRIPT} DIRECTORY)
get_filename_component(stem ${SCRIPT} NAME_WE)
set(home_dir ${script_dir}/${stem}.home)
set(skins_list ${script_dir}/${stem}.skins)
if(HOME AND (IS_DIRECTORY ${home_dir} OR EXISTS ${skins_list}))
  file(REMOVE_RECURSE ${HOME})
  file(MAKE_DIRECTORY ${HOME})
  if(IS_DIRECTORY ${home_dir})
    file(COPY ${home_dir}/ DESTINATION ${HOME})
  endif()
  if(EXISTS ${skins_list})
    file(STRINGS ${skins_list} skins)
    file(MAKE_DIRECTORY ${HOME}/Skins)
    foreach(skin IN LISTS skins)
      if(NOT EXISTS ${SAMPLE_SKINS}/${skin}.ovskin)
        message(FATAL_ERROR "no sample skin ${skin} in ${SAMPLE_SKINS}")
      endif()
      file(COPY ${SAMPLE_SKINS}/${skin}.ovskin DESTINATION ${HOME}/Skins)
    endforeach()
  endif()
  set(ENV{ORVELCALC_HOME} ${HOME})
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
