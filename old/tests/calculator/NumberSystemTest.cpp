// Conversion between the number systems, the base change of the calculator with its log
// lines and sounds, and the angle unit.
#include <string>
#include <vector>

#include "CalcFixture.h"
#include "calculator/mConvertNumSys.h"

namespace calc_test {
namespace {

using mConvertNumSys::ConvertNumSys;

// One conversion. The result is text too: "-1" stands for an invalid number or base and "Overflow"
// for one beyond the limits.
struct ConvertCase {
  int from, to;
  std::string number, result;
};

void PrintTo(const ConvertCase& c, std::ostream* os) {
  *os << c.from << "->" << c.to << " '" << c.number << "'";
}

class Convert : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(Convert, Result) {
  const ConvertCase& c = GetParam();
  EXPECT_EQ(ConvertNumSys(c.from, c.to, c.number), c.result);
}

// Sixty-four binary ones are 2^64 - 1, the same value as kMax below and the largest the converter
// accepts.
const std::string k64Ones(64, '1');
const std::string kMax = "18446744073709551615";

// Surrounding blanks are dropped and small hex digits accepted, but a blank inside the number is
// invalid. The overflow rows also pin a limit on length: a 0 before sixty-four ones, or
// twenty-three octal zeros, overflows although the value would fit. An empty text is invalid in
// base 10 but counts as 0 in bases 2 and 16. Converting to the same base keeps leading zeros.
INSTANTIATE_TEST_SUITE_P(
    Calculator, Convert,
    ::testing::Values(
        ConvertCase{10, 16, "255", "FF"}, ConvertCase{16, 2, "ff", "11111111"},
        ConvertCase{2, 8, "1111", "17"}, ConvertCase{8, 10, "777", "511"},
        ConvertCase{10, 2, "0", "0"}, ConvertCase{16, 10, " 1a ", "26"},
        ConvertCase{8, 10, "007", "7"}, ConvertCase{10, 16, "007", "7"},
        ConvertCase{16, 16, "00ff", "00FF"},
        // Zero written with several digits is still "0".
        ConvertCase{8, 16, "00", "0"}, ConvertCase{8, 2, "000", "0"},
        // Invalid numbers and bases.
        ConvertCase{10, 16, "-5", "-1"}, ConvertCase{10, 16, "1.5", "-1"},
        ConvertCase{10, 16, "1E+3", "-1"}, ConvertCase{10, 16, "1 2", "-1"},
        ConvertCase{5, 10, "1", "-1"}, ConvertCase{10, 3, "1", "-1"},
        ConvertCase{2, 10, "12", "-1"}, ConvertCase{8, 10, "8", "-1"},
        ConvertCase{16, 10, "1G", "-1"}, ConvertCase{16, 10, "-1", "-1"},
        ConvertCase{10, 16, "", "-1"}, ConvertCase{16, 10, "", "0"}, ConvertCase{2, 10, "", "0"},
        // The limits of each base.
        ConvertCase{10, 16, kMax, "FFFFFFFFFFFFFFFF"},
        ConvertCase{10, 16, "18446744073709551616", "Overflow"},
        ConvertCase{10, 8, kMax, "1777777777777777777777"}, ConvertCase{10, 2, kMax, k64Ones},
        ConvertCase{2, 10, k64Ones, kMax}, ConvertCase{2, 16, k64Ones, "FFFFFFFFFFFFFFFF"},
        ConvertCase{2, 10, "1" + k64Ones, "Overflow"},
        ConvertCase{2, 10, "0" + k64Ones, "Overflow"},
        ConvertCase{8, 10, "1777777777777777777777", kMax},
        ConvertCase{8, 10, "2000000000000000000000", "Overflow"},
        ConvertCase{8, 10, std::string(22, '7'), "Overflow"},
        ConvertCase{8, 10, std::string(23, '0'), "Overflow"},
        ConvertCase{16, 10, "FFFFFFFFFFFFFFFF", kMax},
        ConvertCase{16, 10, "10000000000000000", "Overflow"},
        ConvertCase{10, 16, "000000000000000000001", "Overflow"},
        ConvertCase{10, 16, "1E+30", "Overflow"}, ConvertCase{10, 16, "1E+400", "-1"}));

// The helpers are looser and stricter than ConvertNumSys in places, and this test fixes where.
// IsValidInBase wants capital hex digits, whereas BaseToDecimal also reads small ones.
TEST(ConvertHelpers, ValidityAndDigits) {
  EXPECT_TRUE(mConvertNumSys::IsValidInBase("", 2));
  EXPECT_TRUE(mConvertNumSys::IsValidInBase("0123456789ABCDEF", 16));
  EXPECT_FALSE(mConvertNumSys::IsValidInBase("ff", 16));
  EXPECT_FALSE(mConvertNumSys::IsValidInBase("8", 8));
  EXPECT_FALSE(mConvertNumSys::IsValidInBase("1", 7));
  EXPECT_EQ(mConvertNumSys::BaseToDecimal("ff", 16), "255");
  // The x counts as a zero digit: 1 * 4 + 0 * 2 + 1 = 5.
  EXPECT_EQ(mConvertNumSys::BaseToDecimal("1x1", 2), "5");  // another character keeps its place
  // Thirty F digits need 120 bits, too many for the decimal result. The 96-bit maximum further
  // down, twenty-four F digits, still converts.
  EXPECT_EQ(mConvertNumSys::BaseToDecimal(std::string(30, 'F'), 16), std::nullopt);
  // Zero yields no digits at all, so a caller has to supply the "0" itself.
  EXPECT_EQ(mConvertNumSys::DecimalToBase("0", 16), "");
  EXPECT_EQ(mConvertNumSys::DecimalToBase("79228162514264337593543950335", 16),
            std::string(24, 'F'));
  EXPECT_EQ(mConvertNumSys::DecimalToBase("2.5", 2), std::nullopt);
}

// ---- Base changes of the calculator --------------------------------------------------------

struct BaseChange {
  const char* setup;  // keys in base 10 or "paste:<text>"
  // Bases to switch to one after another; each conversion starts from the text the previous one
  // left.
  std::vector<int> bases;
  const char* shown;
  // The complete expected log, so an extra line fails the test as surely as a missing one.
  std::vector<std::string> log;
  std::vector<std::string> sounds;
};

void PrintTo(const BaseChange& c, std::ostream* os) {
  *os << c.setup;
}

class ChangeBase : public CalcFixture, public ::testing::WithParamInterface<BaseChange> {};

TEST_P(ChangeBase, DisplayLogAndSounds) {
  const BaseChange& c = GetParam();
  std::string setup = c.setup;
  // The six characters of "paste:" are cut off and the rest goes in through the clipboard, which
  // is how texts such as 1E+20 get onto the display.
  if (setup.starts_with("paste:")) {
    calc_clipboard::SetText(setup.substr(6));
    Keys("Paste");
  } else {
    Keys(setup);
  }
  for (int base : c.bases) main.ChangeNumSys(base);
  EXPECT_EQ(main.view.displayText, c.shown);
  EXPECT_EQ(Log(), c.log);
  EXPECT_EQ(Sounds(), c.sounds);
}

// Log lines mark hex, octal and binary values with h, q and b, and leave decimal ones unmarked.
// Fractions and negative numbers become 0 with an exclamation. Numbers above 2^64 - 1 are held at
// that limit, also with an exclamation, while 2^64 - 1 itself converts silently. A base that is
// not supported, such as 12, is ignored without a sound.
INSTANTIATE_TEST_SUITE_P(
    Calculator, ChangeBase,
    ::testing::Values(
        BaseChange{"255", {16}, "FF", {"Hex(255)=FFh"}, {}},
        BaseChange{"255", {16, 2}, "11111111", {"Hex(255)=FFh", "Bin(FFh)=11111111b"}, {}},
        BaseChange{"255", {8, 10}, "255", {"Oct(255)=377q", "Dec(377q)=255"}, {}},
        BaseChange{"1.5", {16}, "0", {"Hex(1.5)=0h (Invalid number)"}, {kExclamation}},
        BaseChange{"0.50", {16}, "0", {"Hex(0.5)=0h (Invalid number)"}, {kExclamation}},
        BaseChange{"12.", {2}, "1100", {"Bin(12)=1100b"}, {}},
        BaseChange{"3 +/-", {8}, "0", {"Oct(-3)=0q (Invalid number)"}, {kExclamation}},
        BaseChange{"0", {2}, "0", {"Bin(0)=0b"}, {}},
        BaseChange{"paste:1E+20",
                   {16},
                   "FFFFFFFFFFFFFFFF",
                   {"Hex(18446744073709551615)=FFFFFFFFFFFFFFFFh"},
                   {kExclamation}},
        BaseChange{"18446744073709551615",
                   {16},
                   "FFFFFFFFFFFFFFFF",
                   {"Hex(18446744073709551615)=FFFFFFFFFFFFFFFFh"},
                   {}},
        BaseChange{"18446744073709551616",
                   {8},
                   "1777777777777777777777",
                   {"Oct(18446744073709551615)=1777777777777777777777q"},
                   {kExclamation}},
        // From the overflow limit up the text goes to the converter as it stands.
        BaseChange{"paste:1E+30",
                   {2},
                   "1111111111111111111111111111111111111111111111111111111111111111",
                   {"Bin(1E+30)=1111111111111111111111111111111111111111111111111111111111111111b"},
                   {kExclamation}},
        BaseChange{"9999999999999999999999999999",
                   {16},
                   "FFFFFFFFFFFFFFFF",
                   {"Hex(9999999999999999999999999999)=FFFFFFFFFFFFFFFFh"},
                   {kExclamation}},
        // The same base again does nothing.
        BaseChange{"255", {10}, "255", {}, {}},
        BaseChange{"255", {16, 16}, "FF", {"Hex(255)=FFh"}, {}},
        BaseChange{"255", {12}, "255", {}, {}}));

TEST_F(CalcFixture, BaseEightTextsBeyondSixtyFourBitsClampOnTheWayBack) {
  // Changing the base of the initial 0 is logged as well, which is why the expected log starts
  // with "Oct(0)=0q".
  main.ChangeNumSys(8);
  calc_clipboard::SetText("1777777777777777777777");
  Keys("Paste");
  main.ChangeNumSys(16);
  EXPECT_EQ(main.view.displayText, "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(Log(), (std::vector<std::string>{"Oct(0)=0q",
                                             "Hex(1777777777777777777777q)=FFFFFFFFFFFFFFFFh"}));
}

TEST_F(CalcFixture, BaseChangeUpdatesMenuKeysAndKeypad) {
  struct Expect {
    int base;
    // The keys that should be enabled: two covers the digits 2 to 7, eight the digits 8 and 9, and
    // hexKeys the letters.
    bool two, eight, hexKeys;
  };
  // The calculator starts in base 10 and a change to the current base does nothing, so 10 comes
  // last to make each step a real change.
  for (Expect e : {Expect{2, false, false, false}, Expect{8, true, false, false},
                   Expect{16, true, true, true}, Expect{10, true, true, false}}) {
    main.ChangeNumSys(e.base);
    EXPECT_EQ(main.view.displayNumSys, e.base);
    // Menu entries 3 to 6 are Hex, Dec, Oct and Bin, and exactly one of them may be checked.
    EXPECT_EQ(main.view.viewMenuChecked[3], e.base == 16);
    EXPECT_EQ(main.view.viewMenuChecked[4], e.base == 10);
    EXPECT_EQ(main.view.viewMenuChecked[5], e.base == 8);
    EXPECT_EQ(main.view.viewMenuChecked[6], e.base == 2);
    EXPECT_TRUE(main.view.digitKeyEnabled[0] && main.view.digitKeyEnabled[1]);
    for (int d = 2; d <= 7; ++d) EXPECT_EQ(main.view.digitKeyEnabled[d], e.two) << e.base;
    EXPECT_EQ(main.view.digitKeyEnabled[8], e.eight);
    EXPECT_EQ(main.view.digitKeyEnabled[9], e.eight);
    EXPECT_EQ(main.view.sciHexKeysEnabled, e.hexKeys);
    EXPECT_EQ(main.view.sciRadioHex, e.base == 16);
    EXPECT_EQ(main.view.sciRadioBin, e.base == 2);
  }
}

TEST_F(CalcFixture, BeforeTheSatellitesAreShownNothingIsLoggedAndTheKeypadStays) {
  main.bSatellitesReady = false;
  // Without this the change to 10 would be to the current base and would skip the update of the
  // display and the menu.
  main.m_NumSys = 16;  // how start-up prepares the first change
  main.ChangeNumSys(10);
  EXPECT_EQ(main.view.displayText, "0");
  EXPECT_TRUE(main.view.viewMenuChecked[4]);
  EXPECT_EQ(main.logText, "");
  Keys("255");
  // The number is converted as usual, but there is no log line and the hex keys stay disabled.
  main.ChangeNumSys(16);
  EXPECT_EQ(main.view.displayText, "FF");
  EXPECT_EQ(main.logText, "");
  EXPECT_FALSE(main.view.sciHexKeysEnabled);
}

TEST_F(CalcFixture, BaseAndAngleChangesAreRefusedDuringAnError) {
  // Dividing 1 by 0 puts the calculator into the error state that both changes below run into.
  Keys("0 1/x");
  // Reading the sounds also clears them, so the final check sees just those of the two refused
  // changes.
  Sounds();
  main.view.sciRadioHex = true;  // the user clicked the keypad's Hex button
  main.ChangeNumSys(16);
  main.ChangeAngle("rad");
  EXPECT_EQ(main.m_NumSys, 10);
  EXPECT_EQ(main.m_Angle, "deg");
  // A refused change must also put the radio buttons back, or the keypad would show Hex while the
  // calculator is still in base 10.
  EXPECT_FALSE(main.view.sciRadioHex);
  EXPECT_TRUE(main.view.sciRadioDec);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{kDing, kDing}));
}

// Changing the base halfway through a calculation must not complete or drop it: 12 shows as C,
// returns to 12, and "=" still adds the waiting 5.
TEST_F(CalcFixture, ConversionKeepsOperandsAndPendingOperation) {
  Keys("5 + 12");
  main.ChangeNumSys(16);
  EXPECT_EQ(main.view.displayText, "C");
  main.ChangeNumSys(10);
  Keys("=");
  EXPECT_EQ(main.view.displayText, "17");
}

TEST_F(CalcFixture, OperationKeysAreRefusedOutsideBaseTen) {
  main.ChangeNumSys(16);
  Sounds();
  // Nine keys and nine dings: each key is refused by itself and has no other sound.
  Keys("+ = % x^2 Sqrt . +/- MR M+");
  EXPECT_EQ(Sounds(), std::vector<std::string>(9, kDing));
}

TEST_F(CalcFixture, BackspaceInBaseSixteen) {
  main.ChangeNumSys(16);
  // On a display that holds a conversion result there is nothing to delete, so the key just rings.
  Keys("Bksp");
  EXPECT_EQ(Sounds(), std::vector<std::string>{kDing});
  Keys("A 0 Bksp");
  EXPECT_EQ(main.view.displayText, "A");
  // Deleting the last typed digit leaves 0, not an empty display.
  Keys("Bksp");
  EXPECT_EQ(main.view.displayText, "0");
}

TEST_F(CalcFixture, AngleUnit) {
  main.ChangeAngle("rad");
  EXPECT_EQ(main.m_Angle, "rad");
  EXPECT_EQ(main.view.displayAngle, "rad");
  // Menu entries 8, 9 and 10 are deg, rad and grad. Unlike a base change, a new angle unit is
  // neither logged nor announced by a sound.
  EXPECT_FALSE(main.view.viewMenuChecked[8]);
  EXPECT_TRUE(main.view.viewMenuChecked[9]);
  EXPECT_TRUE(main.view.sciRadioRad);
  EXPECT_FALSE(main.view.sciRadioDeg);
  main.ChangeAngle("grad");
  EXPECT_TRUE(main.view.viewMenuChecked[10]);
  EXPECT_TRUE(main.view.sciRadioGrad);
  EXPECT_EQ(main.logText, "");
  EXPECT_TRUE(Sounds().empty());
}

}  // namespace
}  // namespace calc_test

namespace calc_test {
namespace {

TEST_F(CalcFixture, BaseChangesInTheCommaLocale) {
  UseFormat(CommaFormat());
  main.m_DigitGrouping = true;
  // The log shows the number with the comma of the locale. As 1,5 is not whole, it becomes 0, and
  // the way back logs that 0.
  Keys("1 . 5");
  main.ChangeNumSys(16);
  main.ChangeNumSys(10);
  // A fraction of zero is dropped, so 1234567,0 converts as a whole number: 12D687 in hex and
  // 4553207 in octal.
  Keys("C 1234567 . 0");
  main.ChangeNumSys(16);
  main.ChangeNumSys(8);
  // The display groups octal digits with the point of this locale, while the log line has no
  // separators.
  EXPECT_EQ(main.view.displayText, "4.553.207");
  EXPECT_EQ(Log(), (std::vector<std::string>{"Hex(1,5)=0h (Invalid number)", "Dec(0h)=0",
                                             "Hex(1234567)=12D687h", "Oct(12D687h)=4553207q"}));
}

}  // namespace
}  // namespace calc_test
