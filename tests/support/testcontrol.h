// Controls for tests of message chains: each one's own window procedure
// appends "<name>:<message> " to a trace, so a test can assert the whole order
// in which handlers saw the messages. Qt events are left out of the trace.
#pragma once

#include <string>

#include "platform/core/forms.h"

// "create", "destroy", "dropfiles", or the message number.
std::string MessageTag(UINT Msg);

template <class Base> class TTraced : public Base {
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
        if (FTrace && Message.Msg != WM_QTEVENT)
            *FTrace += FName + ":" + MessageTag(Message.Msg) + " ";
        Base::WndProc(Message);
    }

private:
    std::string *FTrace;
    std::string FName;
};

using TTestForm = TTraced<TForm>;

// A windowed control on a QListWidget: an item view with a viewport, like the
// pair list.
class TTestControl : public TTraced<TWinControl> {
public:
    TTestControl(TComponent *AOwner, std::string *Trace = nullptr, std::string Name = "own")
        : TTraced(AOwner, Trace, std::move(Name))
    {
    }

    // Window creation raises while this is set.
    bool FailCreation = false;

protected:
    QWidget *CreateWidget(QWidget *ParentWidget) override;
};
