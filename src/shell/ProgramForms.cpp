#include "shell/ProgramForms.h"

#include "calculator/frmMain.h"
#include "controls/menus/frmPopupMenu.h"
#include "runtime/FormClasses.h"

namespace ProgramForms {

void RegisterProgramForms() {
  // One line per form class.
  vb::FormClasses::Register<frmMain>("frmMain");
  vb::FormClasses::Register<frmPopupMenu>("frmPopupMenu");
}

}  // namespace ProgramForms
