#include "controls/buttons/cAlphaCheckBox.h"

cAlphaCheckBox::cAlphaCheckBox(vb::Form& form, std::string name)
    : CheckControl(form, std::move(name), mSkinModule::TextStyleGroup::CheckBox, "CheckBox",
                   mSkinModule::g_SkinStore.CheckBoxParams) {}
