// A form of the check's sample tree: its name is at home here.
#pragma once

#include <string_view>

class frmAbout {
 public:
  static constexpr std::string_view kFormName = "frmAbout";
};
