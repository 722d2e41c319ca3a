/*
 * Checks the in-process clipboard: text conversion between formats, ownership of memory blocks and
 * bitmaps, viewer messages, and the exchange with the desktop's clipboard. The tests store data
 * between OpenClipboard and CloseClipboard, or use one-call forms such as SetClipboardText, and
 * then read it back. Viewer messages are caught by a SinkRecorder, while converter, releaser,
 * observer and desktop reader are plain callbacks with a context pointer. These callbacks and the
 * clipboard's contents outlive a single call, so the fixture resets the clipboard around each test
 * and the tests take their own callbacks out again.
 */
#include "platform/Clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "SinkRecorder.h"

namespace win {
namespace {

using test::DeliveredMessage;
using test::SinkRecorder;
namespace sm = service_message;

// No windows are created for these; they are only numbers that the clipboard records as owner or
// viewer and that come back in the recorded messages.
constexpr HWND kMain = 0x11000001, kViewerA = 0x11000002, kViewerB = 0x11000003;

class ClipboardTest : public ::testing::Test {
 protected:
  // Resetting before as well as after keeps a test from depending on what ran earlier.
  void SetUp() override { ResetClipboard(); }
  void TearDown() override { ResetClipboard(); }

  // Copies exactly bytes.size() bytes and adds no terminator, so a test that wants one must
  // include it in the string. The caller owns the block until SetClipboardData accepts it.
  static HGLOBAL Block(const std::string& bytes) {
    HGLOBAL h = GlobalAlloc(GHND, bytes.size());
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
  }
  // The bytes of a block the clipboard holds (the clipboard must be open).
  static std::string Bytes(UINT format) {
    HANDLE h = GetClipboardData(format);
    // A missing format becomes a readable mismatch in the test output instead of a lock on a null
    // handle.
    if (!h) return "(none)";
    auto* p = static_cast<const char*>(GlobalLock(h));
    // Takes the whole block rather than stopping at a NUL, so expected values must count
    // terminators too. The block stays the clipboard's and is not freed here.
    std::string out(p, GlobalSize(h));
    GlobalUnlock(h);
    return out;
  }
};

TEST_F(ClipboardTest, TextFormatsConvertBothWays) {
  // The literal is broken before the "e" because a hex escape takes every hex digit that follows,
  // and \x9F would swallow it.
  ASSERT_TRUE(
      SetClipboardText("Gr\xC3\xBC\xC3\x9F"
                       "e \xE2\x82\xAC",
                       kMain));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_EQ(CountClipboardFormats(), 2);
  EXPECT_EQ(GetClipboardOwner(), kMain);
  ASSERT_TRUE(OpenClipboard(kMain));
  // Seven characters and a terminator make 8 UTF-16 units, or 16 bytes, low byte first: the euro
  // sign U+20AC appears as AC 20. The explicit length is needed because the literal contains NULs.
  EXPECT_EQ(Bytes(CF_UNICODETEXT), std::string("G\0r\0\xFC\0\xDF\0e\0 \0\xAC\x20\0\0", 16));
  CloseClipboard();

  // UTF-16 in, UTF-8 out; old code-page bytes in CF_TEXT read as Windows-1252.
  ASSERT_TRUE(OpenClipboard(kMain));
  // Drops both text formats of the earlier call, so the CF_TEXT read below can only come from the
  // new UTF-16 block.
  EmptyClipboard();
  // The length 10 keeps "1.5", its two-byte terminator and the bytes "ju" of the tail. Conversion
  // has to stop at the terminator, which gives the four bytes "1.5" and NUL in CF_TEXT.
  ASSERT_NE(SetClipboardData(CF_UNICODETEXT, Block(std::string("1\0.\0"
                                                               "5\0\0\0junk",
                                                               10))),
            0u);
  EXPECT_EQ(Bytes(CF_TEXT), std::string("1.5\0", 4));
  CloseClipboard();
  EXPECT_EQ(GetClipboardText(), "1.5");
  ASSERT_TRUE(OpenClipboard(kMain));
  EmptyClipboard();
  // Block takes a std::string, which ends at the literal's first NUL, so only four bytes are
  // stored. The reader must therefore stop at the end of the block as well as at a terminator.
  SetClipboardData(CF_TEXT, Block("caf\xE9\0"));
  CloseClipboard();
  EXPECT_EQ(GetClipboardText(), "caf\xC3\xA9");

  ASSERT_TRUE(ClearClipboard());
  EXPECT_EQ(CountClipboardFormats(), 0);
  EXPECT_EQ(GetClipboardText(), std::nullopt);
}

TEST_F(ClipboardTest, PicturesAndOwnership) {
  ASSERT_TRUE(OpenClipboard(kMain));
  ASSERT_TRUE(EmptyClipboard());
  constexpr HANDLE kBitmap = 0x22010005;
  EXPECT_EQ(SetClipboardData(CF_BITMAP, kBitmap), kBitmap);
  HGLOBAL dib = Block("BMHEADERANDPIXELS");
  EXPECT_EQ(SetClipboardData(CF_DIB, dib), dib);
  // GlobalFree returns the handle when it fails and 0 when it succeeds, so getting dib back means
  // that the block is still there.
  EXPECT_EQ(GlobalFree(dib), dib) << "the clipboard's block cannot be freed by the program";
  EXPECT_EQ(SetClipboardData(CF_DIB, dib), 0u) << "a block is given once";
  EXPECT_EQ(SetClipboardData(CF_TEXT, 0x71FFFFFF), 0u) << "an unknown block";
  EXPECT_EQ(GetClipboardData(CF_BITMAP), kBitmap);
  // The refused second SetClipboardData has not disturbed the block stored first.
  EXPECT_EQ(Bytes(CF_DIB), "BMHEADERANDPIXELS");
  EXPECT_EQ(GetClipboardData(CF_TEXT), 0u);
  EXPECT_FALSE(OpenClipboard(kViewerA)) << "another window has it open";
  ASSERT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());

  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_EQ(CountClipboardFormats(), 2);
  EXPECT_EQ(GetClipboardText(), std::nullopt) << "a picture is not text";
  EXPECT_EQ(GetClipboardData(CF_DIB), 0u) << "not open";
  HGLOBAL loose = GlobalAlloc(GHND, 4);
  EXPECT_EQ(SetClipboardData(CF_TEXT, loose), 0u) << "not open";
  // A refused block remains the caller's: here the free succeeds and returns 0.
  EXPECT_EQ(GlobalFree(loose), 0u);

  ASSERT_TRUE(SetClipboardText("x"));
  EXPECT_EQ(GlobalLock(dib), nullptr) << "emptying frees the old data";
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
}

TEST_F(ClipboardTest, PictureBytesComeFromTheDrawingLayer) {
  constexpr HANDLE kGood = 0x22010001, kBad = 0x22010002;
  ASSERT_TRUE(OpenClipboard(kMain));
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, kGood);
  CloseClipboard();
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB)) << "no converter yet";
  // Only the bitmap counts for now. Registering the converter below raises the count to 2 without
  // anything new being stored, since CF_DIB is then offered from the bitmap.
  EXPECT_EQ(CountClipboardFormats(), 1);

  SetClipboardBitmapConverter(
      [](HBITMAP bitmap, std::string& dib, void*) {
        if (bitmap != kGood) return false;
        dib = "DIB of the good bitmap";
        return true;
      },
      nullptr);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  EXPECT_EQ(CountClipboardFormats(), 2);
  ASSERT_TRUE(OpenClipboard(kMain));
  EXPECT_EQ(Bytes(CF_DIB), "DIB of the good bitmap");
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, kBad);
  EXPECT_EQ(GetClipboardData(CF_DIB), 0u) << "the converter refused";
  CloseClipboard();
  // Taken out by hand, as the fixture itself only calls ResetClipboard.
  SetClipboardBitmapConverter(nullptr, nullptr);
}

TEST_F(ClipboardTest, BitmapsGivenAreReleasedWhenTheClipboardLetsGo) {
  // Static so that the captureless lambda, which has to convert to a plain function pointer, can
  // reach it. It therefore keeps its contents when the test is repeated in one process, hence the
  // clear.
  static std::vector<HBITMAP> released;
  released.clear();
  SetClipboardBitmapReleaser([](HBITMAP bitmap, void*) { released.push_back(bitmap); }, nullptr);
  constexpr HANDLE kFirst = 0x22010011, kSecond = 0x22010012;
  ASSERT_TRUE(OpenClipboard(kMain));
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, kFirst);
  // Releasing on this second store would leave the clipboard holding a bitmap that is already
  // gone.
  SetClipboardData(CF_BITMAP, kFirst);
  EXPECT_TRUE(released.empty()) << "the same bitmap stored again stays";
  SetClipboardData(CF_BITMAP, kSecond);
  EXPECT_EQ(released, (std::vector<HBITMAP>{kFirst})) << "replaced";
  EmptyClipboard();
  EXPECT_EQ(released, (std::vector<HBITMAP>{kFirst, kSecond})) << "emptied";
  SetClipboardData(CF_BITMAP, kFirst);
  CloseClipboard();
  ASSERT_TRUE(SetClipboardText("text"));
  EXPECT_EQ(released.size(), 3u) << "replaced by text";
  ASSERT_TRUE(OpenClipboard(kMain));
  SetClipboardData(CF_BITMAP, kSecond);
  CloseClipboard();
  // The reset must come before the releaser is taken out, or the release of kSecond would not be
  // recorded as the fourth entry.
  ResetClipboard();
  EXPECT_EQ(released, (std::vector<HBITMAP>{kFirst, kSecond, kFirst, kSecond})) << "reset";
  SetClipboardBitmapReleaser(nullptr, nullptr);
}

TEST_F(ClipboardTest, ViewerChainMessages) {
  SinkRecorder sink;
  std::vector<std::string> seen;
  // A viewer reads the clipboard while it is told of the change.
  sink.onMessage = [&](const DeliveredMessage& m) -> LRESULT {
    if (m.message == sm::kDrawClipboard) seen.push_back(GetClipboardText().value_or("(none)"));
    return 0;
  };
  // Returns the viewer that was first until now, 0 if there was none. The new viewer is sent a
  // draw message at once, which accounts for the two "(none)" entries in seen.
  EXPECT_EQ(SetClipboardViewer(kViewerA), 0u);
  EXPECT_EQ(SetClipboardViewer(kViewerB), kViewerA);
  EXPECT_EQ(sink.take(), (std::vector<DeliveredMessage>{
                             {MessageDelivery::Send, kViewerA, sm::kDrawClipboard, 0, 0},
                             {MessageDelivery::Send, kViewerB, sm::kDrawClipboard, 0, 0}}));

  ASSERT_TRUE(SetClipboardText("12.5", kMain));
  EXPECT_EQ(
      sink.take(),
      (std::vector<DeliveredMessage>{{MessageDelivery::Send, kViewerB, sm::kDrawClipboard, 0, 0}}))
      << "only the first viewer; it passes the message on";
  // The third entry shows that the new text is already readable when the viewer is told of it.
  EXPECT_EQ(seen, (std::vector<std::string>{"(none)", "(none)", "12.5"}));

  ASSERT_TRUE(OpenClipboard(kMain));
  CloseClipboard();
  EXPECT_TRUE(sink.take().empty()) << "no change, no message";

  // Removing a later viewer asks the first to mend the chain; removing the first
  // makes its successor first.
  ChangeClipboardChain(kViewerA, 0);
  // The message carries the same two values as the call: the viewer that leaves and its successor,
  // here none.
  EXPECT_EQ(sink.take(), (std::vector<DeliveredMessage>{{MessageDelivery::Send, kViewerB,
                                                         sm::kChangeClipboardChain, kViewerA, 0}}));
  // The successor is taken from the caller: kViewerA becomes first although the call above removed
  // it.
  ChangeClipboardChain(kViewerB, kViewerA);
  EXPECT_EQ(GetClipboardViewer(), kViewerA);
  EXPECT_TRUE(sink.take().empty());
}

TEST_F(ClipboardTest, DesktopSync) {
  SinkRecorder sink;
  int changes = 0;
  SetClipboardObserver([](void* count) { ++*static_cast<int*>(count); }, &changes);
  SetClipboardViewer(kViewerA);
  // Drops the message sent on registration, so that the count below covers only the two changes.
  sink.take();

  ASSERT_TRUE(SetClipboardText("from the program", kMain));
  EXPECT_EQ(changes, 1);
  ASSERT_TRUE(PutExternalClipboardText("from the desktop"));
  EXPECT_EQ(changes, 1) << "the desktop's own text is not echoed back";
  EXPECT_EQ(GetClipboardText(), "from the desktop");
  // No window of the program put this text there, so the clipboard has no owner.
  EXPECT_EQ(GetClipboardOwner(), 0u);
  EXPECT_EQ(sink.take().size(), 2u) << "viewers hear of both";

  ASSERT_TRUE(OpenClipboard(kMain));
  EXPECT_FALSE(PutExternalClipboardText("later")) << "not while the program has it open";
  EXPECT_FALSE(SetClipboardText("nested")) << "the one-call forms do not nest";
  CloseClipboard();
  EXPECT_EQ(GetClipboardText(), "from the desktop");
  EXPECT_EQ(changes, 1);
  // The observer points at the local counter, so it is removed before the counter goes out of
  // scope.
  SetClipboardObserver(nullptr, nullptr);
}

TEST(ClipboardLineEnds, EachSideGetsItsOwn) {
  const struct {
    const char* text;
    const char* desktop;
    const char* program;
  } cases[] = {
      {"3+3=6\r\n4+4=8", "3+3=6\n4+4=8", "3+3=6\r\n4+4=8"},
      {"a\nb\n", "a\nb\n", "a\r\nb\r\n"},
      {"a\rb\r\n\nc", "a\nb\n\nc", "a\r\nb\r\n\r\nc"},
      {"", "", ""},
      {"no line", "no line", "no line"},
  };
  // The third case mixes a lone CR, a CRLF pair and a lone LF. The pair counts as one break, so
  // there are three breaks on either side.
  for (const auto& c : cases) {
    EXPECT_EQ(WithDesktopLineEnds(c.text), c.desktop) << c.text;
    EXPECT_EQ(WithProgramLineEnds(c.text), c.program) << c.text;
  }
}

// The desktop reader stands for the desktop's clipboard at every read.
TEST_F(ClipboardTest, EachReadTakesTheDesktopsClipboardAsItIsThen) {
  struct Desktop {
    bool answers = true;
    DesktopClipboardContents contents;
    int reads = 0;
  } desktop;
  SetDesktopClipboardReader(
      [](DesktopClipboardContents& out, void* context) {
        auto* d = static_cast<Desktop*>(context);
        ++d->reads;
        // Filled in even when the answer is false, so the step with the text "lost" proves that
        // contents without an answer are ignored.
        out = d->contents;
        return d->answers;
      },
      &desktop);
  int changes = 0;
  SetClipboardObserver([](void* count) { ++*static_cast<int*>(count); }, &changes);
  SinkRecorder sink;
  SetClipboardViewer(kViewerA);
  sink.take();

  struct Step {
    const char* what;
    bool answers;
    DesktopClipboardContents contents;
    std::optional<std::string> text;
    bool picture;
    int formats;
    size_t viewerMessages;
  };
  auto text = [](const char* t) {
    DesktopClipboardContents c;
    c.text = t;
    return c;
  };
  DesktopClipboardContents picture;
  picture.picture = true;
  DesktopClipboardContents program;
  program.program = true;
  // Order matters, as each step starts from what the last one left. Equal text sends no message,
  // and both the silent owner and the program's own mark keep the picture taken before them. Text
  // counts as two formats, CF_TEXT and CF_UNICODETEXT, and a picture as CF_BITMAP and CF_DIB.
  const Step steps[] = {
      {"another program's text", true, text("1\n2"), "1\r\n2", false, 2, 1},
      {"the same text again", true, text("1\n2"), "1\r\n2", false, 2, 0},
      {"no owner", true, {}, std::nullopt, false, 0, 1},
      {"a picture only", true, picture, std::nullopt, true, 2, 1},
      {"an owner that does not answer", false, text("lost"), std::nullopt, true, 2, 0},
      {"the program's own again", true, program, std::nullopt, true, 2, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    desktop.answers = step.answers;
    desktop.contents = step.contents;
    EXPECT_EQ(GetClipboardText(), step.text);
    EXPECT_EQ(IsClipboardFormatAvailable(CF_UNICODETEXT) != 0, step.text.has_value());
    EXPECT_EQ(IsClipboardFormatAvailable(CF_DIB) != 0, step.picture);
    EXPECT_EQ(IsClipboardFormatAvailable(CF_BITMAP) != 0, step.picture);
    EXPECT_EQ(CountClipboardFormats(), step.formats);
    // Covers all five calls above: although they all consult the clipboard, one change on the
    // desktop may give only one message.
    EXPECT_EQ(sink.take().size(), step.viewerMessages);
  }
  // A picture offered but not taken: its data is missing.
  desktop.answers = true;
  desktop.contents = picture;
  ASSERT_TRUE(OpenClipboard(kMain));
  EXPECT_EQ(GetClipboardData(CF_DIB), 0u);
  CloseClipboard();
  EXPECT_EQ(changes, 0) << "taking the desktop's contents is no change of the program's";

  // Writing asks nothing; the observer's reads while it offers the text ask nothing.
  const int before = desktop.reads;
  SetClipboardObserver(
      [](void* context) {
        auto* d = static_cast<Desktop*>(context);
        d->contents = DesktopClipboardContents{};  // a read now would empty the clipboard
        EXPECT_EQ(GetClipboardText(), "mine");
      },
      &desktop);
  ASSERT_TRUE(SetClipboardText("mine", kMain));
  EXPECT_EQ(desktop.reads, before);
  // Both callbacks hold a pointer to the local desktop, and TearDown still resets the clipboard
  // after this function has returned.
  SetClipboardObserver(nullptr, nullptr);
  SetDesktopClipboardReader(nullptr, nullptr);
}

}  // namespace
}  // namespace win
