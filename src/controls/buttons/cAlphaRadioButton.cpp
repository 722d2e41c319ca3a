#include "controls/buttons/cAlphaRadioButton.h"

#include "runtime/Form.h"

cAlphaRadioButton::cAlphaRadioButton(vb::Form& form, std::string name)
    : CheckControl(form, std::move(name), mSkinModule::TextStyleGroup::RadioButton, "RadioButton",
                   mSkinModule::g_SkinStore.RadioButtonParams) {
  members_.property(this, "Group", &cAlphaRadioButton::Group, &cAlphaRadioButton::set_Group);
}

void cAlphaRadioButton::set_Group(int32_t group) {
  if (group >= 0 && group <= kMaxGroup) group_ = static_cast<uint8_t>(group);
}

void cAlphaRadioButton::set_Value(bool value) {
  if (value) UncheckOtherRadioButtons();
  CheckControl::set_Value(value);
}

void cAlphaRadioButton::UncheckOtherRadioButtons() {
  // The group spans the whole form; group 0 is a group like any other.
  for (vb::Control* c : Parent().Controls()) {
    auto* other = dynamic_cast<cAlphaRadioButton*>(c);
    if (!other || other == this || other->Name() == Name() || other->group_ != group_) continue;
    other->CheckControl::set_Value(false);
  }
}
