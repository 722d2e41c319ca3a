// Loading a skin as a whole: the archive unpacked into the Temp folder, its INI file read
// and validated into the parameter store, every picture built, and only then the skin
// key published, so that no window restyles from a half-made store.
#pragma once

#include <string>

namespace mSkinModule {

// The current skin key: the skin name and the sub-style name joined by ":". Every form
// skinner watches it and restyles its window from the stores when it changes; it changes
// only after the stores hold the new skin completely.
extern std::string g_CurrentSkinStyle;

enum class SkinLoadResult {
  Loaded,        // read, built and published
  UnpackFailed,  // nothing read, built or published; the stores keep the previous skin
  ReadCutShort,  // built and published from what was read; the caller warns
  // Read, but its pictures would cost more than a skin may (MeasureSkinGraphics): nothing
  // built or published. The picture store keeps the previous skin's pictures; the
  // parameter store holds the refused skin's values until the caller reads another skin.
  PicturesRefused,
};

// The skin key of a skin name and sub-style name.
std::string SkinStyleKey(const std::string& skinName, const std::string& subStyleName);

// Loads <program folder>\Skins\<skinName>.ovskin (mSkinUnpacker's program folder): unpacks
// it into Temp, then InstallUnpackedSkin. A failed unpack, or pictures in the archive
// larger than a skin may hold, alone or together (SkinFilesFit), stop here (the start-up
// then falls back to the built-in skin).
SkinLoadResult LoadSkin(const std::string& skinName, const std::string& subStyleName);

// The steps after the unpack, for a skin whose files are already in Temp (the built-in
// skin, which the start-up writes out and unpacks itself): reads Temp\<subStyleName>.ini,
// or Temp\Skin.ini when there is no such file, rebuilds the picture store (freeing every
// surface of the previous skin first) and publishes the key skinName:subStyleName; a skin
// whose pictures cost too much stops before the build.
SkinLoadResult InstallUnpackedSkin(const std::string& skinName, const std::string& subStyleName);

}  // namespace mSkinModule
