// The skinned radio button: a left click, a left double click or Space sets its Value,
// and a radio button whose Value becomes True clears every other radio button of the
// same Group on its form, whatever container holds them. Its box comes from the skin's
// RadioButton section.
#pragma once

#include <cstdint>

#include "controls/buttons/CheckControl.h"

class cAlphaRadioButton : public CheckControl {
 public:
  cAlphaRadioButton(vb::Form& form, std::string name);

  // True first clears the rest of the group; no event either way.
  void set_Value(bool value) override;
  // The group number, 0 to kMaxGroup; other numbers are ignored.
  static constexpr int32_t kMaxGroup = 255;
  int32_t Group() const { return group_; }
  void set_Group(int32_t group);

 protected:
  bool Toggles() const override { return false; }

 private:
  void UncheckOtherRadioButtons();

  uint8_t group_ = 0;
};
