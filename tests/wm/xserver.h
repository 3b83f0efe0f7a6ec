// The X server of the x11 tests: an Xvfb of their own, started by their main
// before Qt connects to it, and the waits that the tests share.
#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <xcb/xcb.h>

// The server's display (":N"), or why there is none (then the tests skip).
extern std::string ServerDisplay;
extern std::string NoServer;

template <class T> using TXReply = std::unique_ptr<T, decltype(&std::free)>;

// Waits until the server has carried out every request sent so far on the
// connection, so that the events they caused have been sent.
void Sync(xcb_connection_t *connection);
// Qt's own connection: once synced, the server has seen every request that
// the form's window sent.
void SyncQt();
// Runs Qt's event loop until the condition holds; false when it never did.
bool WaitFor(const std::function<bool()> &condition);
