// orvel-skingen SKIN_FOLDER PROGRAM_FOLDER
// Draws the built-in skin into SKIN_FOLDER (Skin.ini and every picture it names; the
// folder's other files are removed first so that the packer takes exactly these) and
// the program's own pictures (cursors, icons, splash and About pictures) into
// PROGRAM_FOLDER.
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SKIN_FOLDER PROGRAM_FOLDER\n", argv[0]);
    return 2;
  }
  std::vector<skingen::OutFile> skin, program;
  if (!skingen::DrawSkinPictures(skin) || !skingen::DrawProgramPictures(program)) {
    std::fprintf(stderr, "orvel-skingen: a picture could not be encoded\n");
    return 1;
  }
  const std::string ini = skingen::SkinIniText();
  skin.push_back({"Skin.ini", skingen::Bytes(ini.begin(), ini.end())});
  return WriteAll(argv[1], skin) && WriteAll(argv[2], program) ? 0 : 1;
}
