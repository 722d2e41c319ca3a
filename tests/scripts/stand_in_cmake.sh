#!/bin/sh
# A stand-in for `cmake --install BUILD --strip --prefix PREFIX` in the tests of the
# installation scripts, copied into a folder of their own as `bin/cmake`: it records its
# arguments (with "DESTDIR " before them when DESTDIR is set) in ../log/calls beside that
# folder and, when the stand-in's folder holds a file `installs`, installs as cmake does a
# small installation laid out as the real one (the program, a language file, the manual
# page, the desktop entry and an icon) into DESTDIR/PREFIX, making the folders it needs,
# and lists the files, by their place without DESTDIR, in BUILD/install_manifest.txt.
here=$(dirname "$0")
echo "${DESTDIR:+DESTDIR }cmake $*" >>"$here/../log/calls"
[ -f "$here/installs" ] || exit 0
[ "$1" = --install ] && [ "$3" = --strip ] && [ "$4" = --prefix ] || {
  echo "stand-in cmake: unexpected arguments: $*" >&2
  exit 2
}
build=$2
prefix=$5
: >"$build/install_manifest.txt" || exit 1
for file in bin/orvelcalc share/orvelcalc/Language/English.lng share/man/man1/orvelcalc.1 \
  share/applications/orvelcalc.desktop share/icons/hicolor/16x16/apps/orvelcalc.png; do
  mkdir -p "$DESTDIR$prefix/${file%/*}" && echo installed >"$DESTDIR$prefix/$file" || exit 1
  echo "$prefix/$file" >>"$build/install_manifest.txt"
done
