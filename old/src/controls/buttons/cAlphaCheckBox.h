// The skinned check box: a left click, a left double click or Space toggles its Value
// and reports Click(1). Its box comes from the skin's CheckBox section.
#pragma once

#include "controls/buttons/CheckControl.h"

class cAlphaCheckBox : public CheckControl {
 public:
  cAlphaCheckBox(vb::Form& form, std::string name);

 protected:
  bool Toggles() const override { return true; }
};
