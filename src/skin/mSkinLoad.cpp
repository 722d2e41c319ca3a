/*
 * Installs a skin in stages, where a failed unpack or too costly pictures return early with the
 * published key unchanged.
 */
#include "skin/mSkinLoad.h"

#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"
#include "skin/mSkinUnpacker.h"

namespace mSkinModule {

std::string g_CurrentSkinStyle;

// An empty sub-style keeps the separator, so "Blue" gives "Blue:".
std::string SkinStyleKey(const std::string& skinName, const std::string& subStyleName) {
  return skinName + ":" + subStyleName;
}

SkinLoadResult LoadSkin(const std::string& skinName, const std::string& subStyleName) {
  if (!mSkinUnpacker::UnpackSkin(skinName, false, SkinFilesFit()))
    return SkinLoadResult::UnpackFailed;
  return InstallUnpackedSkin(skinName, subStyleName);
}

SkinLoadResult InstallUnpackedSkin(const std::string& skinName, const std::string& subStyleName) {
  const bool complete =
      ReadSkinConfiguration(SkinConfigurationPath(mSkinUnpacker::TempFolder(), subStyleName));
  // Measures the values just read, and must precede CreateSkinGraphics, which frees the previous
  // pictures first.
  if (!MeasureSkinGraphics().Fits()) return SkinLoadResult::PicturesRefused;
  // The pictures always follow the values now in the store, also after a cut-short read.
  CreateSkinGraphics();
  // Reinstalling the same skin and sub-style leaves this text equal; only SkinGraphicsGeneration
  // shows the rebuild.
  g_CurrentSkinStyle = SkinStyleKey(skinName, subStyleName);
  return complete ? SkinLoadResult::Loaded : SkinLoadResult::ReadCutShort;
}

}  // namespace mSkinModule
