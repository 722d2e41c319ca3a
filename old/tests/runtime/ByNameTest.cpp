// Members reached by name: the member table, objects found through their form, and the
// contract's members that an object without them skips.
#include <optional>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "runtime/Label.h"
#include "runtime/MemberTable.h"
#include "runtime/Timer.h"

namespace runtime_test {
namespace {

// An object with one member of each kind.
class Sample : public vb::Object {
 public:
  // The entries refer to this object's own fields and methods, so a write through the table shows
  // up directly in m_Count and the others.
  Sample() : vb::Object("sample") {
    members_.field("m_Count", m_Count);
    members_.field("m_Flag", m_Flag);
    members_.field("m_Text", m_Text);
    members_.field("m_Ratio", m_Ratio);
    members_.property(this, "pDouble", &Sample::pDouble, &Sample::set_pDouble);
    // Registered without a setter, which is what makes writing it fail.
    members_.property(this, "pReadOnly", &Sample::pReadOnly);
    members_.method(this, "Add", &Sample::Add);
    members_.method(this, "Append", &Sample::Append);
    members_.method(this, "Reset", &Sample::Reset);
  }
  // The field's type sets the range the table accepts: 70000 is refused because a 16-bit integer
  // ends at 32767.
  int16_t m_Count = 0;
  bool m_Flag = false;
  std::string m_Text;
  double m_Ratio = 0.5;
  int pDouble() const { return m_Count * 2; }
  // Integer division drops the remainder: 40 stores 20 and reads back as 40, while 41 would also
  // store 20.
  void set_pDouble(int v) { m_Count = static_cast<int16_t>(v / 2); }
  std::string pReadOnly() const { return "fixed"; }
  int Add(int a, int b) { return a + b; }
  void Append(std::string_view text) { m_Text += text; }
  void Reset() { m_Count = 0; }
};

TEST(MemberTable, ReadsWritesAndCallsByTextInAnyCase) {
  Sample s;
  const vb::MemberTable& t = s.Members();
  EXPECT_TRUE(t.set("m_count", "12").ok);
  EXPECT_EQ(s.m_Count, 12);
  EXPECT_EQ(t.get("M_COUNT").value, "12");
  EXPECT_TRUE(t.set("m_Flag", "True").ok);
  EXPECT_EQ(t.get("m_Flag").value, "True");
  // A Boolean accepts a number as text too, but reads back as the word "False".
  EXPECT_TRUE(t.set("m_Flag", "0").ok);
  EXPECT_EQ(t.get("m_Flag").value, "False");
  EXPECT_EQ(t.get("m_Ratio").value, "0.5");
  EXPECT_TRUE(t.set("m_Ratio", "1e20").ok);
  EXPECT_EQ(t.get("m_Ratio").value, "1E+20");
  EXPECT_TRUE(t.set("pDouble", "40").ok);
  EXPECT_EQ(s.m_Count, 20);
  EXPECT_EQ(t.get("pDouble").value, "40");
  // Each argument is converted from text to the parameter's type before the call, so this computes
  // 2 + -5.
  EXPECT_EQ(t.call("Add", {"2", "-5"}).value, "-3");
  vb::MemberResult none = t.call("Append", {"a b"});
  EXPECT_TRUE(none.ok);
  // A method returning void succeeds without a value, which a caller can tell apart from an empty
  // string.
  EXPECT_FALSE(none.value.has_value());
  EXPECT_EQ(s.m_Text, "a b");
  // A method without arguments reads like a property; a property called sets it.
  EXPECT_TRUE(t.get("Reset").ok);
  // The write to pDouble had left 20 here, so 0 proves that get really ran Reset.
  EXPECT_EQ(s.m_Count, 0);
  EXPECT_TRUE(t.call("m_Text", {"x"}).ok);
  EXPECT_EQ(s.m_Text, "x");
}

TEST(MemberTable, FailuresAreValuesThatLeaveTheObjectAlone) {
  Sample s;
  s.m_Count = 3;
  const vb::MemberTable& t = s.Members();
  struct Case {
    vb::MemberResult result;
    const char* what;
  };
  // The calls run in order while this list is being built, so the checks after the loop see the
  // object after every one of them.
  const std::vector<Case> cases = {
      {t.get("missing"), "missing member"},
      {t.set("m_Count", "70000"), "beyond a 16-bit integer"},
      {t.set("m_Count", "3.5"), "not a whole number"},
      {t.set("m_Flag", "maybe"), "not a Boolean"},
      {t.set("pReadOnly", "x"), "read-only"},
      {t.call("Add", {"1"}), "too few arguments"},
      {t.call("Add", {"1", "x"}), "argument of the wrong type"},
      {t.call("missing", {}), "missing method"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.result.ok) << c.what;
    EXPECT_FALSE(c.result.error.empty()) << c.what;
  }
  // Still the starting 3: a wrapped 70000 would have left 4464, and a rounded 3.5 would have left
  // 4.
  EXPECT_EQ(s.m_Count, 3);
  EXPECT_FALSE(s.m_Flag);
}

using ByNameTest = RuntimeFixture;

TEST_F(ByNameTest, ObjectsAreFoundThroughTheirLoadedForm) {
  LoggingForm form;
  vb::Label label(form, "lblInfo");
  EXPECT_EQ(vb::FindObject("frmTest.lblInfo"), nullptr);  // not loaded: skipped
  form.Show();
  vb::Object* found = vb::FindObject("frmtest.LBLINFO");
  // The lookup yields the label itself, not a stand-alone proxy, and ignores case in both halves
  // of the name.
  ASSERT_EQ(found, &label);
  EXPECT_TRUE(found->Members().set("Caption", "Hello").ok);
  EXPECT_EQ(label.Caption(), "Hello");
  EXPECT_EQ(found->Members().get("Container").value, "frmTest");
  EXPECT_EQ(vb::FindObject("frmTest.lblOther"), nullptr);
  EXPECT_EQ(vb::FindObject("frmOther.lblInfo"), nullptr);
  EXPECT_EQ(form.Members().get("Caption").value, "");
  EXPECT_TRUE(form.Members().set("Width", "4500").ok);
  // Width and ScaleWidth use different units: 4500 becomes 300, a ratio of 15 to 1.
  EXPECT_EQ(form.ScaleWidth(), 300);
}

// A control that takes part in the hover contract.
class Hoverable : public LoggingControl {
 public:
  using LoggingControl::LoggingControl;
  // The optional holds a value even when it is false, so "not hovered" stays distinct from "has no
  // such member".
  std::optional<bool> MouseOver() const override { return over_; }
  void set_MouseOver(bool value) override { over_ = value; }
  void UpdateControlStyle() override { ++styleUpdates; }
  int styleUpdates = 0;

 private:
  bool over_ = false;
};

TEST_F(ByNameTest, ContractMembersSkipControlsWithoutThem) {
  LoggingForm form;
  Events events;
  Hoverable a(form, "a", events), b(form, "b", events);
  vb::Label label(form, "lblPlain");
  vb::Timer timer(form, "tmrPlain");
  form.Show();
  // What a skinner does after a skin change and on a hover: every control is called;
  // those without the member do nothing and answer nothing.
  for (vb::Control* c : form.Controls()) c->UpdateControlStyle();
  // Set before the loop so that the final check on a can show that the loop left it alone.
  a.set_MouseOver(true);
  int answered = 0;
  for (vb::Control* c : form.Controls()) {
    // With a skipped, b is the only control left that answers; the label and the timer return an
    // empty optional, hence the count of 1.
    if (c == &a) continue;
    if (c->MouseOver().has_value()) {
      ++answered;
      c->set_MouseOver(false);
    }
  }
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(a.styleUpdates, 1);
  EXPECT_EQ(b.styleUpdates, 1);
  EXPECT_FALSE(label.MouseOver().has_value());
  EXPECT_FALSE(timer.IsOwnerWindowFreezed().has_value());
  EXPECT_EQ(form.GetHintFormObj(), nullptr);
  // Comparing an optional with a bool is true only if it holds that value, so an empty answer
  // would fail here too.
  EXPECT_EQ(a.MouseOver(), true);
  EXPECT_EQ(b.MouseOver(), false);
}

}  // namespace
}  // namespace runtime_test
