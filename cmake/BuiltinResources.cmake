# The program's built-in resources, made by the build: orvel-skingen draws the built-in
# skin and the program's pictures into the build folder, orvel-skinpack packs the skin
# into an archive, and orvel-embed turns the archive (with its CRC-32) and the pictures
# into a C++ source that is compiled into `target`. Nothing is written to the source tree.
function(orvel_builtin_resources target)
  set(gen ${CMAKE_BINARY_DIR}/generated/resources)
  set(skin_dir ${gen}/skin)
  set(prog_dir ${gen}/program)
  set(archive ${gen}/Aqua.ovskin)
  set(source ${gen}/BuiltinResources.cpp)
  set(entries SKIN DEFAULT ${archive})
  foreach(id RANGE 101 107)
    list(APPEND entries CURSOR ${id} ${prog_dir}/${id}.cur)
  endforeach()
  list(APPEND entries CURSOR 108 ${prog_dir}/108.ani CURSOR 109 ${prog_dir}/109.ani
       ICON TITLE ${prog_dir}/title.ico ICON TRAY ${prog_dir}/tray.ico
       ICON PROGRAM ${prog_dir}/program.ico
       PICTURE SPLASH ${prog_dir}/splash.bmp PICTURE SPLASHGLOW ${prog_dir}/splashglow.bmp
       PICTURE ABOUT ${prog_dir}/about.bmp)
  add_custom_command(
    OUTPUT ${source}
    BYPRODUCTS ${archive}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${gen}
    COMMAND orvel-skingen ${skin_dir} ${prog_dir}
    COMMAND orvel-skinpack ${skin_dir} ${archive}
    COMMAND orvel-embed ${source} ${entries}
    DEPENDS orvel-skingen orvel-skinpack orvel-embed
    COMMENT "Drawing, packing and embedding the built-in skin and pictures"
    VERBATIM)
  target_sources(${target} PRIVATE ${source})
endfunction()
