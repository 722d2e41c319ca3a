// The memory keys in both arithmetics, Copy, Paste and CLR with the clipboard, and the
// double V that opens the clipboard viewer.
#include <string>
#include <vector>

#include "CalcFixture.h"

namespace calc_test {
namespace {

// Presses the memory and clipboard keys on the fixture's calculator and reads back the display,
// the memory cell, the clipboard, the sounds and the recorded events. Arithmetic, number base and
// clipboard text are set before the keys that depend on them. Timed messages and the double V hang
// on timers, whose handlers the tests call themselves instead of waiting. A message covers the
// display while the stored number stays, and the timer brings back that number or a standing
// error.
struct MemoryCase {
  bool decimal;
  // Owns its text, since some rows build it with k28Nines + "...", and a plain pointer into that
  // temporary would dangle.
  std::string keys;
  std::string memory;  // the memory cell afterwards
  std::string shown;
  std::vector<std::string> sounds;
};

void PrintTo(const MemoryCase& c, std::ostream* os) {
  *os << (c.decimal ? "decimal: " : "double: ") << c.keys;
}

class Memory : public CalcFixture, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(Memory, CellDisplayAndSounds) {
  const MemoryCase& c = GetParam();
  main.m_ScientificNotation = !c.decimal;
  Keys(c.keys);
  EXPECT_EQ(main.view.memoryCellText, c.memory);
  EXPECT_EQ(main.view.displayText, c.shown);
  EXPECT_EQ(Sounds(), c.sounds);
}

const std::string k28Nines = "9999999999999999999999999999";

// In Double, M+ adds the 15 digits shown, so 1/3 twice gives 0.666666666666666; in Decimal the 28
// digits are kept. MR after an operation key changes the display's value but not the second
// operand: 2 M+ C 5 + MR = is 5+5=10, not 7. In Decimal 28 nines plus 1 is refused and the cell
// keeps its value, while -(28 nines) minus 1 is accepted as -10^28.
INSTANTIATE_TEST_SUITE_P(
    Calculator, Memory,
    ::testing::Values(
        MemoryCase{false, "5 M+", "5", "5", {}}, MemoryCase{false, "5 M+ C MR", "5", "5", {}},
        MemoryCase{false, "5 M+ C 2 M-", "3", "2", {}}, MemoryCase{false, "5 M+ MC", "0", "5", {}},
        // MR while typing: the next digit is appended to the recalled number.
        MemoryCase{false, "5 M+ C MR 7", "5", "57", {}},
        // MR after an operation key does not replace the second operand.
        MemoryCase{false, "2 M+ C 5 + MR =", "2", "10", {}},
        MemoryCase{false, "1 / 3 = M+ M+", "0.666666666666666", "0.333333333333333", {}},
        MemoryCase{true,
                   "1 / 3 = M+ M+",
                   "0.6666666666666666666666666666",
                   "0.3333333333333333333333333333",
                   {}},
        MemoryCase{true,
                   "1 / 3 = M+ C MR",
                   "0.3333333333333333333333333333",
                   "0.3333333333333333333333333333",
                   {}},
        MemoryCase{false, "0.1 M+ C 0.2 M+ C MR", "0.3", "0.3", {}},
        // Decimal limits: a sum above 28 nines, or an operand above them, is refused.
        MemoryCase{true, k28Nines + " M+ C 1 M+", k28Nines, "1", {kDing}},
        MemoryCase{true, k28Nines + " M+ C 1 M-", "9999999999999999999999999998", "1", {}},
        // The difference is not held to the limit.
        MemoryCase{true, k28Nines + " M- C 1 M-", "-10000000000000000000000000000", "1", {}},
        // Errors refuse every memory key.
        MemoryCase{false,
                   "5 M+ C 0 1/x MC MR M+ M-",
                   "5",
                   "Division by zero.",
                   {kDing, kDing, kDing, kDing}}));

TEST_F(CalcFixture, MemoryKeysWriteNoLogLine) {
  Keys("5 M+ M- M+ MR MC");
  EXPECT_EQ(main.logText, "");
}

TEST_F(CalcFixture, DecimalMemoryRefusesValuesAboveTheLimit) {
  calc_clipboard::SetText("1E+30");
  Keys("Paste M+");
  EXPECT_EQ(main.view.memoryCellText, "1E+30");
  main.m_ScientificNotation = false;
  // The cell still holds 1E+30 from Double, beyond the Decimal limit. MR is refused and leaves the
  // 0, so the 5 stands alone, and M+ and M- are refused because of the cell, which makes three
  // dings.
  Keys("C MR 5 M+ M-");
  EXPECT_EQ(main.view.displayText, "5");
  EXPECT_EQ(main.view.memoryCellText, "1E+30");
  EXPECT_EQ(Sounds(), (std::vector<std::string>{kDing, kDing, kDing}));
}

TEST_F(CalcFixture, DoubleMemoryRefusesAnOverflow) {
  calc_clipboard::SetText("1.7E+308");
  // The first M+ adds to an empty cell and fits. The second would make 3.4E+308, past the Double
  // range, so the cell stays as it was.
  Keys("Paste M+ M+");
  EXPECT_EQ(main.view.memoryCellText, "1.7E+308");
  EXPECT_EQ(Sounds(), std::vector<std::string>{kDing});
}

// ---- Copy ----------------------------------------------------------------------------------

TEST_F(CalcFixture, CopyPutsTheUngroupedNumberWithLowerExponent) {
  // Grouping is switched on so that a copy of the display's grouped form would differ from the
  // expected 1234.5.
  main.m_DigitGrouping = true;
  Keys("1234.5 Copy");
  EXPECT_EQ(calc_clipboard::GetText(), "1234.5");
  calc_clipboard::SetText("1E+20");
  Keys("Paste Copy");
  EXPECT_EQ(calc_clipboard::GetText(), "1e+20");
  // 1E+20 is above the largest 64-bit value, about 1.8E+19, so the change of base clamps it to
  // sixteen F digits.
  main.ChangeNumSys(16);
  Keys("Copy");
  EXPECT_EQ(calc_clipboard::GetText(), "FFFFFFFFFFFFFFFF");
}

TEST_F(CalcFixture, CopyDuringAnErrorCopiesTheErrorText) {
  Keys("0 1/x Copy");
  EXPECT_EQ(calc_clipboard::GetText(), "Division by zero.");
  EXPECT_EQ(main.view.displayText, "Division by zero.");
  // Copy puts up no timed message here, so the error text on the display is the error itself.
  EXPECT_FALSE(main.TimerDisplayMsg.Enabled);
  Keys("Paste");
  EXPECT_EQ(Sounds(), std::vector<std::string>{kDing});
}

// ---- Paste ---------------------------------------------------------------------------------

struct PasteCase {
  int base;
  bool decimal;
  std::string clip;
  std::string shown;   // the display right after Paste
  // Differs from shown in two ways: a failed paste shows a message but keeps the old number here,
  // and a stored exponent has a capital E.
  std::string stored;  // the stored text afterwards
  bool failed;         // Exclamation and the viewer
};

void PrintTo(const PasteCase& c, std::ostream* os) {
  *os << c.base << (c.decimal ? " decimal '" : " '") << c.clip << "'";
}

class Paste : public CalcFixture, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(Paste, ShownStoredAndFailure) {
  const PasteCase& c = GetParam();
  main.m_ScientificNotation = !c.decimal;
  main.ChangeNumSys(c.base);
  // 1 is a digit in every base of the table. It gives a failed paste a known number to leave
  // alone, and a successful one something to replace.
  Keys("1");
  Sounds();
  calc_clipboard::SetText(c.clip);
  Keys("Paste");
  EXPECT_EQ(main.view.displayText, c.shown);
  EXPECT_EQ(main.pDisplayText(), c.stored);
  EXPECT_EQ(Sounds(),
            c.failed ? std::vector<std::string>{kExclamation} : std::vector<std::string>{});
  EXPECT_EQ(events, c.failed ? std::vector<std::string>{"viewer"} : std::vector<std::string>{});
}

const std::string kInvalid = "Invalid Clipboard Number!";

// Limits are tried on both sides. In Decimal 28 nines pass and 10^28 overflows. In octal a 1
// followed by 21 sevens is 2^64-1 and passes, while a 2 followed by 21 zeros is 2^64 and
// overflows, though both have 22 digits. Double rounds a 20-digit number to 15 digits where
// Decimal keeps it whole. Hexadecimal letters are raised to capitals and leading zeros stay.
INSTANTIATE_TEST_SUITE_P(
    Calculator, Paste,
    ::testing::Values(
        PasteCase{10, false, "  12 345  ", "12345", "12345", false},
        PasteCase{10, false, "0.1000", "0.1", "0.1", false},
        PasteCase{10, false, "12345678901234567890", "1.23456789012346e+19", "1.23456789012346E+19",
                  false},
        PasteCase{10, true, "12345678901234567890", "12345678901234567890", "12345678901234567890",
                  false},
        PasteCase{10, true, "0.1000", "0.1", "0.1", false},
        PasteCase{10, true, "9999999999999999999999999999", "9999999999999999999999999999",
                  "9999999999999999999999999999", false},
        PasteCase{10, true, "99999999999999999999999999999", "Overflow.", "1", true},
        PasteCase{10, true, "10000000000000000000000000000", "Overflow.", "1", true},
        PasteCase{10, false, "abc", kInvalid, "1", true},
        PasteCase{10, false, "1E+400", kInvalid, "1", true},
        PasteCase{16, false, "ff", "FF", "FF", false},
        PasteCase{16, false, "00ff", "00FF", "00FF", false},
        PasteCase{16, false, "FFFF FFFF FFFF FFFF", "FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", false},
        PasteCase{16, false, std::string(17, 'F'), "Overflow.", "1", true},
        PasteCase{16, false, "G", kInvalid, "1", true},
        // Only spaces are blanks here: a tab is a character of the text, so a clipboard
        // holding one is not empty but no number.
        PasteCase{16, false, " \t ", kInvalid, "1", true},
        PasteCase{2, false, "12", kInvalid, "1", true},
        PasteCase{2, false, std::string(64, '1'), std::string(64, '1'), std::string(64, '1'),
                  false},
        PasteCase{2, false, std::string(65, '1'), "Overflow.", "1", true},
        PasteCase{8, false, "1777777777777777777777", "1777777777777777777777",
                  "1777777777777777777777", false},
        PasteCase{8, false, "2000000000000000000000", "Overflow.", "1", true},
        PasteCase{8, false, std::string(23, '1'), "Overflow!", "1", true},
        PasteCase{8, false, "9", kInvalid, "1", true}));

TEST_F(CalcFixture, PasteOfAnEmptyClipboardShowsAMessageWithoutSound) {
  calc_clipboard::SetText("   ");
  Keys("7 Paste");
  EXPECT_EQ(main.view.displayText, "Clipboard is empty.");
  EXPECT_TRUE(main.TimerDisplayMsg.Enabled);
  EXPECT_EQ(main.TimerDisplayMsg.Interval, frmMain::kDisplayMessageMs);
  EXPECT_TRUE(Sounds().empty());
  EXPECT_TRUE(events.empty());
  // Stands in for the timer running out. The message never replaced the stored 7, so the 7 can
  // come back.
  main.TimerDisplayMsg_Timer();
  EXPECT_EQ(main.view.displayText, "7");
}

TEST_F(CalcFixture, PastedNumberIsBeingTyped) {
  Keys("5 + 3 =");
  calc_clipboard::SetText("7");
  // The 1 is appended to the pasted 7. The result 8 and the addition are still held, so "="
  // computes 8+71.
  Keys("Paste 1 =");
  EXPECT_EQ(main.view.displayText, "79");
  EXPECT_EQ(Log().back(), "8+71=79");
}

TEST_F(CalcFixture, PasteFailureShowsTheMessageUntilTheTimer) {
  // Records what the display reads whenever events are pumped, which proves that the message is up
  // before the viewer opens.
  main.DoEvents = [this] { events.push_back("pump:" + main.view.displayText); };
  calc_clipboard::SetText("x");
  Keys("4 Paste");
  EXPECT_EQ(events, (std::vector<std::string>{"pump:Invalid Clipboard Number!", "viewer"}));
  EXPECT_TRUE(main.TimerDisplayMsg.Enabled);
  main.TimerDisplayMsg_Timer();
  EXPECT_EQ(main.view.displayText, "4");
}

// ---- CLR -------------------------------------------------------------------------------------

TEST_F(CalcFixture, ClearClipboardAsksFirst) {
  calc_clipboard::SetText("12");
  answer = kMsgResultNo;
  Keys("CLR");
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].prompt, "Do you really want to clear clipboard?");
  EXPECT_EQ(questions[0].style, 48);
  EXPECT_EQ(questions[0].buttons, 4);
  EXPECT_EQ(questions[0].defaultButton, 0);
  EXPECT_TRUE(calc_clipboard::HasText());
  answer = kMsgResultYes;
  Keys("CLR");
  EXPECT_FALSE(calc_clipboard::HasText());
}

TEST_F(CalcFixture, ClearClipboardWorksDuringAnErrorAndReportsAnEmptyClipboard) {
  Keys("0 1/x");
  // An interval left by some other message. CLR has to set its own, or the text would go away at
  // the wrong time.
  main.TimerDisplayMsg.Interval = 200;
  Keys("CLR");
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(main.view.displayText, "Clipboard is empty.");
  EXPECT_EQ(main.TimerDisplayMsg.Interval, frmMain::kDisplayMessageMs);
  EXPECT_TRUE(main.TimerDisplayMsg.Enabled);
  main.TimerDisplayMsg_Timer();
  EXPECT_EQ(main.view.displayText, "Division by zero.");
}

// ---- Double V --------------------------------------------------------------------------------

TEST_F(CalcFixture, TwoVPressesWithinATickOpenTheViewer) {
  main.ViewerKeyDown();
  EXPECT_TRUE(main.TimerShowClpbViewer.Enabled);
  // The first press started the timer and this one falls into the same period. The handler looks
  // at the count when the period ends: exactly two opens the viewer, stops the timer and clears
  // the count.
  main.ViewerKeyDown();
  main.TimerShowClpbViewer_Timer();
  EXPECT_EQ(events, std::vector<std::string>{"viewer"});
  EXPECT_EQ(Sounds(), std::vector<std::string>{kInformation});
  EXPECT_FALSE(main.TimerShowClpbViewer.Enabled);
  EXPECT_EQ(main.m_ViewerKeyCount, 0);
}

TEST_F(CalcFixture, OneOrThreeVPressesOpenNothing) {
  for (int presses : {1, 3}) {
    for (int i = 0; i < presses; ++i) main.ViewerKeyDown();
    main.TimerShowClpbViewer_Timer();
    EXPECT_TRUE(events.empty()) << presses;
    // Without a double press the timer keeps running, but the count is cleared for the next
    // period.
    EXPECT_TRUE(main.TimerShowClpbViewer.Enabled);
    EXPECT_EQ(main.m_ViewerKeyCount, 0);
  }
  // The presses of two different periods do not add up.
  main.ViewerKeyDown();
  // Ends the first period with a count of one. If the count were carried over, the next press
  // would make it two and open the viewer.
  main.TimerShowClpbViewer_Timer();
  main.ViewerKeyDown();
  main.TimerShowClpbViewer_Timer();
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(Sounds().empty());
}

}  // namespace
}  // namespace calc_test
