/*
 * Tells the form registry the program's window classes, so that a form can later be made from its
 * name alone. It holds no state of its own: the form headers are included because the registering
 * templates need the whole classes, and the registry keeps what it is given.
 */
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
#include "toolwindows/frmAboutExpr.h"
#include "toolwindows/frmAboutConv.h"
#include "toolwindows/frmArthMean.h"
#include "toolwindows/frmEquationSolver.h"
#include "toolwindows/frmConverter.h"
#include "toolwindows/frmExprCalc.h"
#include "toolwindows/frmGraph.h"
#include "toolwindows/frmGraphOpt.h"
#include "toolwindows/frmRomanNumConv.h"
#include "shell/frmLog.h"
#include "shell/frmAbout.h"
#include "shell/frmOptions.h"
#include "shell/frmSpalsh.h"

namespace ProgramForms {

// Must run before the first form is asked for by name: ProgramStart::Start calls it just ahead of
// FormClasses::New for frmMain, and gives up with exit status 1 when no main form comes back. A
// new form class that is to be made by name needs its header above and its line here.
void RegisterProgramForms() {
  // One line per form class, each under its class's kFormName.
  vb::FormClasses::Register<frmMain>();
  vb::FormClasses::Register<frmGlowing>();
  vb::FormClasses::Register<frmGlassBorders>();
  vb::FormClasses::Register<frmHints>();
  vb::FormClasses::Register<frmPopupMenu>();
  vb::FormClasses::Register<frmMessageDialog>();
  vb::FormClasses::Register<frmSpalsh>();
  vb::FormClasses::Register<frmAbout>();
  vb::FormClasses::Register<frmOptions>();
  vb::FormClasses::Register<frmClipboardViewer>();
  vb::FormClasses::Register<frmRomanNumConv>();
  vb::FormClasses::Register<frmEquationSolver>();
  vb::FormClasses::Register<frmArthMean>();
  vb::FormClasses::Register<frmExprCalc>();
  vb::FormClasses::Register<frmAboutExpr>();
  vb::FormClasses::Register<frmConverter>();
  vb::FormClasses::Register<frmAboutConv>();
  vb::FormClasses::Register<frmGraph>();
  vb::FormClasses::Register<frmGraphOpt>();
  vb::FormClasses::Register<frmLog>();
  vb::FormClasses::Register<frmScientific>();
}

}  // namespace ProgramForms
