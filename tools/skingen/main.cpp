// orvel-skingen SKIN_FOLDER PROGRAM_FOLDER
// Draws the built-in skin into SKIN_FOLDER (Skin.ini and every picture it names; the
// folder's other files are removed first so that the packer takes exactly these) and
// the program's own pictures (cursors, icons, splash and About pictures) into
// PROGRAM_FOLDER.
// orvel-skingen --icons ICON_FOLDER
// Draws the program's icon for the desktop's icon theme into ICON_FOLDER, one SIZE.png
// per theme size.
// orvel-skingen --sounds SOUND_FOLDER
// Writes the program's interface sounds (MsgInformation.wav, MsgExclamation.wav,
// Default.wav, MenuClick.wav) into SOUND_FOLDER.
// orvel-skingen --palette Amber|Graphite SKIN_FOLDER
// Draws the built-in skin's pictures and Skin.ini again with another palette into
// SKIN_FOLDER (the start of a shipped skin; orvel-skinsample --shipped finishes it).
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Art.h"

namespace fs = std::filesystem;

namespace {

bool WriteAll(const fs::path& folder, const std::vector<skingen::OutFile>& files) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    if (e.is_regular_file()) fs::remove(e.path(), ec);
  }
  for (const skingen::OutFile& f : files) {
    if (!skingen::WriteFile((folder / f.name).string(), f.data)) {
      std::fprintf(stderr, "orvel-skingen: cannot write %s\n", (folder / f.name).string().c_str());
      return false;
    }
  }
  return true;
}

// The skin's pictures and its Skin.ini, drawn with the palette in use.
bool DrawSkin(std::vector<skingen::OutFile>& skin) {
  if (!skingen::DrawSkinPictures(skin)) {
    std::fprintf(stderr, "orvel-skingen: a picture could not be encoded\n");
    return false;
  }
  std::string ini, error;
  if (!skingen::SkinIniText(ini, error)) {
    std::fprintf(stderr, "orvel-skingen: %s\n", error.c_str());
    return false;
  }
  skin.push_back({"Skin.ini", skingen::Bytes(ini.begin(), ini.end())});
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--icons") {
    std::vector<skingen::OutFile> icons;
    if (!skingen::DrawProgramIcons(icons)) {
      std::fprintf(stderr, "orvel-skingen: an icon could not be encoded\n");
      return 1;
    }
    return WriteAll(argv[2], icons) ? 0 : 1;
  }
  if (argc == 3 && std::string(argv[1]) == "--sounds") {
    std::vector<skingen::OutFile> sounds;
    skingen::MakeProgramSounds(sounds);
    return WriteAll(argv[2], sounds) ? 0 : 1;
  }
  if (argc == 4 && std::string(argv[1]) == "--palette") {
    const std::string name = argv[2];
    if (name != "Amber" && name != "Graphite") {
      std::fprintf(stderr, "orvel-skingen: no palette %s (Amber, Graphite)\n", name.c_str());
      return 2;
    }
    skingen::UsePalette(name == "Amber" ? skingen::Palette::Amber : skingen::Palette::Graphite);
    std::vector<skingen::OutFile> skin;
    if (!DrawSkin(skin)) return 1;
    return WriteAll(argv[3], skin) ? 0 : 1;
  }
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: %s SKIN_FOLDER PROGRAM_FOLDER | --icons ICON_FOLDER | --sounds "
                 "SOUND_FOLDER | --palette Amber|Graphite SKIN_FOLDER\n",
                 argv[0]);
    return 2;
  }
  std::vector<skingen::OutFile> skin, program;
  if (!DrawSkin(skin)) return 1;
  if (!skingen::DrawProgramPictures(program)) {
    std::fprintf(stderr, "orvel-skingen: a picture could not be encoded\n");
    return 1;
  }
  return WriteAll(argv[1], skin) && WriteAll(argv[2], program) ? 0 : 1;
}
