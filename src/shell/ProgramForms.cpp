#include "shell/ProgramForms.h"

#include "calculator/frmClipboardViewer.h"
#include "calculator/frmMain.h"
#include "calculator/frmScientific.h"
#include "controls/buttons/frmGlowing.h"
#include "frame/frmGlassBorders.h"
#include "controls/menus/frmHints.h"
#include "frame/frmMessageDialog.h"
#include "controls/menus/frmPopupMenu.h"
#include "runtime/FormClasses.h"
#include "tools/frmAboutExpr.h"
#include "tools/frmAboutConv.h"
#include "tools/frmArthMean.h"
#include "tools/frmEquationSolver.h"
#include "tools/frmConverter.h"
#include "tools/frmExprCalc.h"
#include "tools/frmGraph.h"
#include "tools/frmGraphOpt.h"
#include "tools/frmRomanNumConv.h"
#include "shell/frmLog.h"
#include "shell/frmAbout.h"
#include "shell/frmOptions.h"
#include "shell/frmSpalsh.h"

namespace ProgramForms {

void RegisterProgramForms() {
  // One line per form class.
  vb::FormClasses::Register<frmMain>(frmMain::kFormName);
  vb::FormClasses::Register<frmGlowing>("frmGlowing");
  vb::FormClasses::Register<frmGlassBorders>("frmGlassBorders");
  vb::FormClasses::Register<frmHints>("frmHints");
  vb::FormClasses::Register<frmPopupMenu>("frmPopupMenu");
  vb::FormClasses::Register<frmMessageDialog>("frmMessageDialog");
  vb::FormClasses::Register<frmSpalsh>("frmSpalsh");
  vb::FormClasses::Register<frmAbout>("frmAbout");
  vb::FormClasses::Register<frmOptions>("frmOptions");
  vb::FormClasses::Register<frmClipboardViewer>("frmClipboardViewer");
  vb::FormClasses::Register<frmRomanNumConv>("frmRomanNumConv");
  vb::FormClasses::Register<frmEquationSolver>("frmEquationSolver");
  vb::FormClasses::Register<frmArthMean>("frmArthMean");
  vb::FormClasses::Register<frmExprCalc>("frmExprCalc");
  vb::FormClasses::Register<frmAboutExpr>("frmAboutExpr");
  vb::FormClasses::Register<frmConverter>("frmConverter");
  vb::FormClasses::Register<frmAboutConv>("frmAboutConv");
  vb::FormClasses::Register<frmGraph>("frmGraph");
  vb::FormClasses::Register<frmGraphOpt>("frmGraphOpt");
  vb::FormClasses::Register<frmClipboardViewer>("frmClipboardViewer");
  vb::FormClasses::Register<frmLog>(frmLog::kFormName);
  vb::FormClasses::Register<frmScientific>(frmScientific::kFormName);
}

}  // namespace ProgramForms
