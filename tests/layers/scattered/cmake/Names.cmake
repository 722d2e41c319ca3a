# The check's sample tree: a CMake file that spells the settings file's name.
set(settings_file "OrvelCalc.ini")
