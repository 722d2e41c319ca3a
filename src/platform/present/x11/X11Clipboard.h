// The program's clipboard and the desktop's CLIPBOARD selection kept in step: what the
// program puts on its clipboard (text, and pictures as BMP files) is offered to other
// programs, and text another program copies becomes the program's clipboard. Each read
// of the program's clipboard asks the desktop's owner what it holds at that moment
// (its TARGETS, then its text), waiting a little for the answer. Text crosses with the
// desktop's LF line ends. Large transfers go in pieces (the INCR protocol) both ways. Not for use
// outside src/platform/present/x11.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Clipboard.h"

#include "platform/present/x11/X11Connection.h"

namespace win::x11 {

class ClipboardBridge {
 public:
  explicit ClipboardBridge(Connection& c) : c_(c) {}

  // Takes the desktop's current clipboard text, and listens for changes.
  void start();
  // The program changed its clipboard.
  void programChanged();
  // A new owner of the desktop's clipboard (XFixes), at server time t.
  void ownerChanged(Window owner, Time t);
  // What the desktop's clipboard holds now (see DesktopClipboardReader); false when
  // its owner does not answer.
  bool read(DesktopClipboardContents& contents);
  // Selection requests, clears, conversions and property changes; false when the event
  // is not about the clipboard.
  bool handleEvent(const XEvent& e);

 private:
  struct Outgoing {
    Window requestor = 0;
    Atom property = 0;
    Atom type = 0;
    std::string data;
    size_t offset = 0;
  };
  void answer(const XSelectionRequestEvent& r);
  bool convert(Atom target, Atom& type, std::string& data) const;
  void sendNextPiece(Outgoing& o);
  void received(const XSelectionEvent& e);
  void finishIncoming(Atom type);
  size_t maxPiece() const;
  // One conversion of the clipboard by its owner into `target`, waited for; false when
  // refused or unanswered in time (then `unanswered` is set).
  bool fetch(Atom target, Atom& type, std::string& data, bool& unanswered);
  bool waitFor(int type, XEvent& e, const std::function<bool(const XEvent&)>& match);

  Connection& c_;
  bool owner_ = false;
  std::string text_;    // what the program's clipboard holds, UTF-8
  bool haveText_ = false;
  std::string bmp_;     // its picture as a BMP file, empty for none
  // The window that receives the conversions a read asks for, and an owner that left
  // a read unanswered (not asked again until the clipboard has a new owner).
  Window readWindow_ = 0;
  Window unanswering_ = 0;
  std::vector<Outgoing> outgoing_;
  // A conversion from the desktop's owner under way.
  bool asking_ = false;
  Atom askedTarget_ = 0;
  bool incoming_ = false;  // pieces arriving
  std::string incomingData_;
  Atom incomingType_ = 0;
};

}  // namespace win::x11
