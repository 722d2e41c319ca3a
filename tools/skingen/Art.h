// The pictures of the built-in skin and of the program, drawn in code, and the program's
// sounds, synthesised.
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

// The sizes of the program's icon in the desktop's icon theme (the hicolor theme's
// SIZExSIZE/apps folders the desktop looks in).
inline constexpr int kThemeIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The program's icon (the emblem of the title and tray icons) as "SIZE.png" for each
// theme size, drawn at that size. False when the encoder fails.
bool DrawProgramIcons(std::vector<OutFile>& files);

// The program's interface sounds, as the WAV files of its Sounds folder:
// MsgInformation.wav, MsgExclamation.wav, Default.wav and MenuClick.wav.
void MakeProgramSounds(std::vector<OutFile>& files);

// Skin.ini of the built-in skin, from its template under the palette in use. False (with
// the reason in `error`) when the template holds a placeholder that names nothing.
bool SkinIniText(std::string& text, std::string& error);

}  // namespace skingen
