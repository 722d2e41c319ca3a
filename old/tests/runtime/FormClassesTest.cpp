/*
 * Checks the registry that makes forms from a class name given as text. A test registers a
 * factory, by type or as a callable, then asks New for an instance, which turns up in vb::Forms
 * once loaded. Names match whatever their case.
 */
#include "runtime/FormClasses.h"

#include <gtest/gtest.h>

#include "runtime/Form.h"
#include "RuntimeFixture.h"

namespace {

class frmProbe : public vb::Form {
 public:
  frmProbe() : vb::Form("frmProbe") {}
};

class FormClassesTest : public runtime_test::RuntimeFixture {
 protected:
  // Registrations are reached through static calls, so they are cleared before the base teardown;
  // a leftover name would show up in another test's Names().
  void TearDown() override {
    vb::FormClasses::ResetForTests();
    runtime_test::RuntimeFixture::TearDown();
  }
};

TEST_F(FormClassesTest, NewMakesAKeptUnloadedInstanceOfTheNamedClass) {
  vb::FormClasses::Register<frmProbe>("frmProbe");
  EXPECT_TRUE(vb::FormClasses::IsRegistered("FRMPROBE"));

  vb::Form* form = vb::FormClasses::New("frmprobe");
  ASSERT_NE(form, nullptr);
  EXPECT_NE(dynamic_cast<frmProbe*>(form), nullptr);
  EXPECT_FALSE(form->IsLoaded());
  ASSERT_TRUE(form->Load());
  EXPECT_EQ(vb::Forms::Find("frmProbe"), form);

  // Two loaded instances of one class live side by side.
  vb::Form* second = vb::FormClasses::New("frmProbe");
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(second->Load());
  EXPECT_NE(second, form);
  EXPECT_TRUE(form->IsLoaded());
}

TEST_F(FormClassesTest, UnknownClassOrEmptyFactoryGivesNull) {
  EXPECT_EQ(vb::FormClasses::New("frmNowhere"), nullptr);
  vb::FormClasses::Register("frmEmpty", [] { return std::unique_ptr<vb::Form>(); });
  EXPECT_EQ(vb::FormClasses::New("frmEmpty"), nullptr);
}

TEST_F(FormClassesTest, RegisteringAgainReplacesTheFactoryKeepingOneName) {
  int made = 0;
  vb::FormClasses::Register("frmProbe", [&] {
    ++made;
    return std::unique_ptr<vb::Form>(std::make_unique<frmProbe>());
  });
  vb::FormClasses::Register<frmProbe>("FRMPROBE");
  ASSERT_NE(vb::FormClasses::New("frmProbe"), nullptr);
  // The second registration differs only in case, so it replaces the counting factory, which never
  // runs, while Names() keeps the first spelling.
  EXPECT_EQ(made, 0);
  EXPECT_EQ(vb::FormClasses::Names(), std::vector<std::string>{"frmProbe"});
}

}  // namespace
