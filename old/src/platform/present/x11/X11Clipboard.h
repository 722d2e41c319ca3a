// The program's clipboard and the desktop's CLIPBOARD selection kept in step: what the
// program puts on its clipboard (text, and pictures as BMP files) is offered to other
// programs, and text another program copies becomes the program's clipboard. Large
// transfers go in pieces (the INCR protocol) both ways. Not for use outside
// src/platform/present/x11.
#pragma once

#include <string>
#include <vector>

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

  Connection& c_;
  bool owner_ = false;
  std::string text_;    // what the program's clipboard holds, UTF-8
  bool haveText_ = false;
  std::string bmp_;     // its picture as a BMP file, empty for none
  std::string lastDesktopText_;
  std::vector<Outgoing> outgoing_;
  // A conversion from the desktop's owner under way.
  bool asking_ = false;
  Atom askedTarget_ = 0;
  bool incoming_ = false;  // pieces arriving
  std::string incomingData_;
  Atom incomingType_ = 0;
};

}  // namespace win::x11
