// Controls for tests of message chains: each one's own window procedure
// appends "<name>:<message> " to a trace, so a test can assert the whole order
// in which handlers saw the messages. Only the program's messages are traced,
// not the window system's own traffic.
#pragma once

#include <string>

#include "platform/core/forms.h"

// Whether the message is one of the program's: those it handles (creation,
// destruction, drops, paste, the list's extent) and those of the range that a
// program numbers itself (WM_USER up to WM_APP), which the tests send.
bool IsProgramMessage(UINT Msg);
// "create", "destroy", "dropfiles", or the message number.
std::string MessageTag(UINT Msg);

// A control that traces the messages that Traced picks, each by its Tag.
template <class Base, bool (*Traced)(UINT) = IsProgramMessage,
          std::string (*Tag)(UINT) = MessageTag>
class TTraced : public Base {
public:
    TTraced(TComponent *AOwner, std::string *Trace, std::string Name)
        : Base(AOwner), FTrace(Trace), FName(std::move(Name))
    {
    }
    // So that this class's WndProc still sees the WM_DESTROY.
    ~TTraced() override { this->DestroyHandle(); }

protected:
    void WndProc(TMessage &Message) override
    {
        if (FTrace && Traced(Message.Msg))
            *FTrace += FName + ":" + Tag(Message.Msg) + " ";
        Base::WndProc(Message);
    }

private:
    std::string *FTrace;
    std::string FName;
};

using TTestForm = TTraced<TForm>;

// A windowed control on a list: an item view with a client area inside its
// frame, like the pair list.
class TTestControl : public TTraced<TWinControl> {
public:
    TTestControl(TComponent *AOwner, std::string *Trace = nullptr, std::string Name = "own")
        : TTraced(AOwner, Trace, std::move(Name))
    {
    }

    // Window creation raises while this is set.
    bool FailCreation = false;

protected:
    void CreateWnd() override;
};
