# Runs one driver script and compares its standard output with the expected file.
# A folder NAME.home beside the script is copied to HOME (emptied first) and the program
# runs on that copy as its program folder.
get_filename_component(script_dir ${SCRIPT} DIRECTORY)
get_filename_component(stem ${SCRIPT} NAME_WE)
if(HOME AND IS_DIRECTORY ${script_dir}/${stem}.home)
  file(REMOVE_RECURSE ${HOME})
  file(MAKE_DIRECTORY ${HOME})
  file(COPY ${script_dir}/${stem}.home/ DESTINATION ${HOME})
  set(ENV{ORVELCALC_HOME} ${HOME})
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
