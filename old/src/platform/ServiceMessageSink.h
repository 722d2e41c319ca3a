// How the platform services (clipboard viewers, tray icons, taskbar buttons) hand
// messages to windows without depending on the window manager: through one sink, a
// plain function pointer with a context, that the window manager sets to its
// SendMessage and PostMessage. Without a sink the messages go nowhere and sends return 0.
#pragma once

#include "platform/WinTypes.h"

namespace win {

enum class MessageDelivery { Send, Post };

using ServiceMessageSink = LRESULT (*)(MessageDelivery how, HWND hwnd, UINT message, WPARAM wParam,
                                       LPARAM lParam, void* context);

// Replaces the sink (nullptr removes it).
void SetServiceMessageSink(ServiceMessageSink sink, void* context);

// Hands one message to the sink: the result of a send, 0 for a post or without a sink.
LRESULT DeliverServiceMessage(MessageDelivery how, HWND hwnd, UINT message, WPARAM wParam,
                              LPARAM lParam);

// The message and command numbers the services deliver. They are the window system's
// own numbers; the window manager's message header names them too.
namespace service_message {
constexpr UINT kSysCommand = 0x0112;            // WM_SYSCOMMAND
constexpr UINT kDestroyClipboard = 0x0307;      // WM_DESTROYCLIPBOARD
constexpr UINT kDrawClipboard = 0x0308;         // WM_DRAWCLIPBOARD
constexpr UINT kChangeClipboardChain = 0x030D;  // WM_CHANGECBCHAIN
constexpr UINT kWindowMenuRequest = 0x0313;     // the taskbar's request for a window menu
constexpr UINT kMouseMove = 0x0200;             // WM_MOUSEMOVE
constexpr UINT kLButtonDown = 0x0201;           // WM_LBUTTONDOWN
constexpr UINT kLButtonUp = 0x0202;             // WM_LBUTTONUP
constexpr UINT kLButtonDblClk = 0x0203;         // WM_LBUTTONDBLCLK
constexpr UINT kRButtonDown = 0x0204;           // WM_RBUTTONDOWN
constexpr UINT kRButtonUp = 0x0205;             // WM_RBUTTONUP
constexpr UINT kMButtonDown = 0x0207;           // WM_MBUTTONDOWN
constexpr UINT kMButtonUp = 0x0208;             // WM_MBUTTONUP
constexpr WPARAM kScMinimize = 0xF020;          // SC_MINIMIZE
constexpr WPARAM kScRestore = 0xF120;           // SC_RESTORE
}  // namespace service_message

}  // namespace win
