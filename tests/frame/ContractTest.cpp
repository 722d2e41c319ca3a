// The members forms, skinners, frames and their glow and hint windows call on each other
// through the common contract (vb::Object), not knowing each other's type: each call
// must reach the member of the object, not the contract's do-nothing default.
#include <algorithm>

#include "FrameFixture.h"
#include "controls/menus/frmHints.h"
#include "controls/buttons/frmGlowing.h"

namespace frame_test {
namespace {

namespace hl = win::headless;

// A form that sets its skinner up as the main window's start-up does: the control found
// by name, every member called through the contract.
class ContractForm : public vb::Form {
 public:
  ContractForm() : vb::Form("frmContract") {
    set_BorderStyle(2);
    Move(3000, 3000, 4500, 3000);
  }
  ucAlphaSkinner ucAlphaSkinner1{*this, std::string(vb::Form::kSkinnerName)};

 protected:
  void Form_Load() override {
    vb::Control* skinner = Controls()[std::string(vb::Form::kSkinnerName)];
    skinner->set_WindowStyle(SkinnedWindowStyle::MainWindow);
    skinner->set_WindowCaptionText("Orvel Calculator v2.0");
    skinner->InitializeMode();
  }
};

class Contract : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    vb::FormClasses::Register<frmGlowing>("frmGlowing");
    vb::FormClasses::Register<frmHints>("frmHints");
  }
};

TEST_F(Contract, TheCaptionGivenByNameIsTheFramesAndTheForms) {
  auto& form = vb::NewForm<ContractForm>();
  ASSERT_TRUE(form.Load());
  ASSERT_TRUE(form.ucAlphaSkinner1.IsInitialized());
  frmGlassBorders& frame = *form.ucAlphaSkinner1.FrameWindow();
  EXPECT_EQ(frame.GetWindowStyle(), SkinnedWindowStyle::MainWindow);
  EXPECT_EQ(form.ucAlphaSkinner1.WindowCaptionText(), "Orvel Calculator v2.0");
  EXPECT_EQ(frame.CaptionText(), "Orvel Calculator v2.0");
  EXPECT_EQ(form.Caption(), "Orvel Calculator v2.0");
  // The frame draws it: both looks have a caption picture.
  EXPECT_GT(frame.CaptionTextPicture(true).Width, 0);
  EXPECT_GT(frame.CaptionTextPicture(false).Width, 0);
}

TEST_F(Contract, TheFrameAnswersForItsFormAndItsBorders) {
  SkinnedForm form;
  ShowAndSettle(form);
  vb::Object& frame = form.Frame();
  EXPECT_EQ(frame.OwnerForm(), &form);
  EXPECT_EQ(frame.GetWindowFrameBorderSize(FrameBorder::Caption),
            form.ucAlphaSkinner1.GetWindowFrameBorderSize(FrameBorder::Caption));
  EXPECT_GT(frame.GetWindowFrameBorderSize(FrameBorder::Caption).value_or(0), 0);
}

// The glow windows of the system buttons and the hint window forward their own
// activation to the frame: the frame keeps the active look exactly when its form is the
// active window and the auxiliary window is being deactivated, or its form is not active
// and the auxiliary window is being activated.
TEST_F(Contract, GlowAndHintActivationReachTheFrameByItsForm) {
  SkinnedForm form;
  ShowAndSettle(form);
  auto& other = vb::NewForm<SkinnedForm>("frmOther");
  ShowAndSettle(other);
  frmGlassBorders& frame = form.Frame();
  vb::Form* hints = form.ucAlphaSkinner1.GetHintFormObj();
  ASSERT_NE(dynamic_cast<frmHints*>(hints), nullptr);
  ASSERT_NE(dynamic_cast<frmGlowing*>(frame.frmCloseButtonGlow), nullptr);

  struct Case {
    bool formActive;
    vb::WPARAM wParam;
    bool activeLook;
  };
  const Case cases[] = {{true, 0, true}, {true, 1, false}, {false, 0, false}, {false, 1, true}};
  for (vb::Form* window : {frame.frmCloseButtonGlow, hints}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(window->Name() + " form active " + std::to_string(c.formActive) + " wParam " +
                   std::to_string(c.wParam));
      win::SetActiveWindow(c.formActive ? form.hWnd() : other.hWnd());
      ASSERT_EQ(win::GetActiveWindow() == form.hWnd(), c.formActive);
      // The look the form's own activation gave is the opposite of the one expected.
      frame.IsWindowActivated(!c.activeLook);
      win::SendMessage(window->hWnd(), win::WM_NCACTIVATE, c.wParam, 0);
      EXPECT_EQ(frame.IsActive, c.activeLook);
    }
  }
}

// The skinner's own (invisible) control window is no skinned form: its messages do not
// run the form's window procedure.
TEST_F(Contract, TheSkinnersOwnWindowIsNotTheForm) {
  SkinnedForm form;
  ShowAndSettle(form);
  std::vector<int32_t> seen;
  form.ucAlphaSkinner1.WindowMessage = [&](int32_t& message, int32_t&) { seen.push_back(message); };
  constexpr vb::UINT kProbe = win::WM_USER + 77;
  ASSERT_NE(form.ucAlphaSkinner1.hWnd(), 0u);
  win::SendMessage(form.ucAlphaSkinner1.hWnd(), kProbe, 0, 0);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), static_cast<int32_t>(kProbe)), 0);
  win::SendMessage(form.hWnd(), kProbe, 0, 0);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), static_cast<int32_t>(kProbe)), 1);
}

}  // namespace
}  // namespace frame_test
