// The pictures of the built-in skin and of the program, drawn in code.
#pragma once

#include <string>
#include <vector>

#include "ImageFiles.h"

namespace skingen {

// A generated file: its name and contents.
struct OutFile {
  std::string name;
  Bytes data;
};

// Every picture file Skin.ini names. False when an encoder fails.
bool DrawSkinPictures(std::vector<OutFile>& files);

// The program's own pictures: cursors 101 to 109, the title and tray icons, the splash
// picture with its glow and the About picture.
bool DrawProgramPictures(std::vector<OutFile>& files);

// Skin.ini of the built-in skin.
std::string SkinIniText();

}  // namespace skingen
