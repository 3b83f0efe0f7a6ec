/*
 * Checks how a control hook takes the place of a control's window procedure, follows the window
 * through destruction and recreation, and gives the procedure back. The probe hook and the test
 * controls write to one shared string, so the order of messages and handle changes can be compared
 * as text. One table brings a fresh world to a start state, fires a single event and states how it
 * must end; another states which control is chosen from owner, Control and target. The remaining
 * tests cover repeated attaching, stacked hooks, design mode and a window that cannot be created.
 */
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "dropdst/ctlhook.h"
#include "platform/core/exceptions.h"
#include "tests/support/testcontrol.h"

namespace {

// Decimal 1024, the number in trace entries such as "hook:1024".
constexpr UINT WM_TEST = 0x0400;

// Traces "<name>:destroyed", "<name>:created" and "<name>:<message>", and
// remembers the handle it held as each message passed.
class TProbeHook : public TControlHook {
public:
    TProbeHook(TComponent *AOwner, std::string *Trace, std::string Name = "hook")
        : TControlHook(AOwner), FTrace(Trace), FName(std::move(Name))
    {
    }

    using TControlHook::HookTarget;
    using TControlHook::HWndHookTarget;
    using TControlHook::OrgHookWndProc;
    using TControlHook::SetDesigning;
    using TControlHook::SetTarget;
    using TControlHook::Target;

    // One entry for each traced message, taken as it arrives; a zero handle means that the hook
    // held no window then.
    std::vector<HWND> Seen;

protected:
    void TargetHandleChanged(THandleChange Kind) override
    {
        *FTrace += FName + (Kind == hcCreated ? ":created " : ":destroyed ");
        TControlHook::TargetHandleChanged(Kind);
    }

    // The hook's entry is written before the base class passes the message on, so "hook:1024"
    // stands before "own:1024". Messages that IsProgramMessage refuses are passed on untraced.
    void TargetWndProc(TMessage &Message) override
    {
        if (IsProgramMessage(Message.Msg)) {
            *FTrace += FName + ":" + MessageTag(Message.Msg) + " ";
            Seen.push_back(HWndHookTarget());
        }
        TControlHook::TargetWndProc(Message);
    }

private:
    // Not owned: the string must outlive the hook, which may still trace while its forms are being
    // destroyed.
    std::string *FTrace;
    std::string FName;
};

// A form with the list to hook, a list on no form, and a hook owned by the form.
struct TWorld {
    // Declared first because the members below take its address. It is still alive when the
    // destructor body deletes the form.
    std::string Trace;
    TTestForm *Form = new TTestForm(nullptr, &Trace, "form");
    TTestControl *List = new TTestControl(Form, &Trace);
    TTestControl *Orphan = new TTestControl(Form, &Trace, "orphan");
    TProbeHook *Hook = new TProbeHook(Form, &Trace);
    // Taken before any hook attaches, so it is the list's own method and the measure for every
    // later comparison.
    TWndMethod Original = List->WindowProc();

    TWorld() { List->SetParent(Form); }
    ~TWorld() { delete Form; }
};

// Zero: the hook holds no window. Current: it holds the handle of the list's window. Pending:
// WM_CREATE has passed, but no later message has yet found the window there.
enum THandleKind { Zero, Current, Pending };

// Start only prepares the state and its trace is thrown away; the other fields describe Event and
// what it leaves behind.
struct TTransition {
    const char *Name;
    std::function<void(TWorld &)> Start;
    std::function<void(TWorld &)> Event;
    const char *Trace; // what the handlers saw during the event
    bool Raises;
    bool Attached;      // FHookTarget is the list
    THandleKind Handle; // FHWndHookTarget
    bool Hooked;        // the list's WindowProc is the hook's
};

void Attach(TWorld &w)
{
    w.Hook->SetControl(w.List);
}
// The hook stays attached here, with a zero handle.
void AttachThenLoseWindow(TWorld &w)
{
    Attach(w);
    w.List->DestroyHandle();
}
// Ends in Pending, because no message follows the WM_CREATE of the new window.
void AttachThenRecreate(TWorld &w)
{
    AttachThenLoseWindow(w);
    w.List->HandleNeeded();
}

// In the first row attaching makes the form's window and then the list's. No "hook:create"
// appears, so the list's window is made before the hook enters its message chain.
// RemovalOfHookedControl is the one row that ends detached with Hooked still true: opRemove drops
// the target without writing the old method back. The rows that attach again from Pending reach
// Current at once, without a message and without a "hook:created".
const TTransition Transitions[] = {
    {"AttachFindsTargetWithWindow", [](TWorld &) {}, Attach, "form:create own:create ", false, true,
     Current, true},
    {"AttachFindsNoTargetUnderControl", [](TWorld &) {},
     [](TWorld &w) { w.Hook->SetControl(nullptr); }, "", false, false, Zero, false},
    {"AttachFindsNoTargetUnderForm", [](TWorld &w) { w.Hook->SetTarget(htForm); },
     [](TWorld &w) { w.Hook->SetControl(w.Orphan); }, "", true, false, Zero, false},
    {"DestroyWhileAttached", Attach, [](TWorld &w) { w.List->DestroyHandle(); },
     "hook:destroyed hook:destroy own:destroy ", false, true, Zero, true},
    {"DestroyWhilePending",
     [](TWorld &w) {
         // Performing WM_CREATE by hand makes the handle pending although the list still has its
         // window.
         Attach(w);
         w.List->Perform(WM_CREATE);
     },
     [](TWorld &w) { w.List->DestroyHandle(); }, "hook:destroyed hook:destroy own:destroy ", false,
     true, Zero, true},
    {"CreateWhileAttached", Attach, [](TWorld &w) { w.List->Perform(WM_CREATE); },
     "hook:create own:create ", false, true, Pending, true},
    {"CreateAfterWindowGone", AttachThenLoseWindow, [](TWorld &w) { w.List->HandleNeeded(); },
     "hook:create own:create ", false, true, Pending, true},
    {"PendingThenMessageWithWindow", AttachThenRecreate,
     [](TWorld &w) { w.List->Perform(WM_TEST); }, "hook:created hook:1024 own:1024 ", false, true,
     Current, true},
    {"PendingThenMessageWithoutWindow",
     [](TWorld &w) {
         // Here the handle is pending with no window behind it, so WM_TEST passes through but
         // finds no handle to take over: no "hook:created" and still Pending.
         AttachThenLoseWindow(w);
         w.List->Perform(WM_CREATE);
     },
     [](TWorld &w) { w.List->Perform(WM_TEST); }, "hook:1024 own:1024 ", false, true, Pending,
     true},
    {"RemovalOfHookedControl", Attach,
     [](TWorld &w) { static_cast<TComponent *>(w.Hook)->Notification(w.List, opRemove); },
     "hook:destroyed ", false, false, Zero, true},
    {"WriteOfControl", AttachThenRecreate, Attach, "", false, true, Current, true},
    {"WriteOfTarget", AttachThenRecreate, [](TWorld &w) { w.Hook->SetTarget(htControl); }, "",
     false, true, Current, true},
    {"AfterLoad", AttachThenRecreate, [](TWorld &w) { w.Hook->AfterLoad(); }, "", false, true,
     Current, true},
    {"Destroy", Attach,
     [](TWorld &w) {
         // The null pointer makes the test skip the checks on the hook's members; only the list's
         // method is compared then.
         delete w.Hook;
         w.Hook = nullptr;
     },
     "", false, false, Zero, false},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const TTransition &t, std::ostream *os)
{
    *os << t.Name;
}

class HookTransition : public testing::TestWithParam<TTransition> {};

TEST_P(HookTransition, EndsInTheStateOfTheTable)
{
    const TTransition &t = GetParam();
    TWorld w;
    t.Start(w);
    w.Trace.clear();
    if (t.Raises) {
        try {
            t.Event(w);
            ADD_FAILURE() << "no exception";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), "フック先を特定できません。");
        }
    } else {
        t.Event(w);
    }
    EXPECT_EQ(w.Trace, t.Trace);

    if (w.Hook) {
        EXPECT_EQ(w.Hook->HookTarget(), t.Attached ? w.List : nullptr);
        switch (t.Handle) {
        case Zero:
            EXPECT_EQ(w.Hook->HWndHookTarget(), nullptr);
            break;
        case Current:
            ASSERT_TRUE(w.List->HandleAllocated());
            EXPECT_EQ(w.Hook->HWndHookTarget(), w.List->Handle());
            break;
        case Pending:
            EXPECT_EQ(w.Hook->HWndHookTarget(), TControlHook::PendingHandle);
            break;
        }
    }
    // Whoever is hooked, the method saved is the control's own, never the hook's.
    EXPECT_EQ(w.List->WindowProc() != w.Original, t.Hooked);
    if (t.Hooked) {
        EXPECT_TRUE(w.Hook->OrgHookWndProc() == w.Original);
    }
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(ControlHook, HookTransition, testing::ValuesIn(Transitions),
                         [](const auto &info) { return std::string(info.param.Name); });

// A second attachment would save the hook's own method as the previous one. The single "hook:1024"
// and the one detach that brings the original back rule that out.
TEST(ControlHookTest, WritingTheHookedControlAgainLeavesOneHook)
{
    TWorld w;
    Attach(w);
    Attach(w);
    w.Hook->AfterLoad();
    w.Trace.clear();
    w.List->Perform(WM_TEST);
    EXPECT_EQ(w.Trace, "hook:1024 own:1024 ");
    w.Hook->SetControl(nullptr);
    EXPECT_TRUE(w.List->WindowProc() == w.Original);
}

TEST(ControlHookTest, RecreatedWindowIsFollowedAndThePreviousMethodSeesEveryMessage)
{
    TWorld w;
    Attach(w);
    const HWND old = w.List->Handle();
    w.Trace.clear();
    w.List->RecreateWnd();
    w.List->Perform(WM_TEST);
    EXPECT_EQ(w.Trace, "hook:destroyed hook:destroy own:destroy hook:create own:create "
                       "hook:created hook:1024 own:1024 ");
    // Zero at WM_DESTROY, because the handle is dropped before the message is passed on;
    // PendingHandle at WM_CREATE; the new handle at WM_TEST, because "hook:created" comes before
    // that message.
    EXPECT_EQ(w.Hook->Seen, (std::vector<HWND>{0, TControlHook::PendingHandle, w.List->Handle()}));
    EXPECT_NE(w.List->Handle(), old);
}

// The hook's owner and its Control.
using TSetup = std::pair<TComponent *, TWinControl *>;

// Setup and Expected are functions because the forms they pick from are made anew for each test.
struct TTargetCase {
    const char *Name;
    THookTarget Target;
    std::function<TSetup(struct TForms &)> Setup;
    std::function<TWinControl *(struct TForms &)> Expected; // nullptr: detached
    bool Raises;
};

// An inner form placed on an outer one, a list on the inner form, a list on no
// form, a plain component owned by the outer form, and a plain component that
// has no owner.
struct TForms {
    TForm *Outer = new TForm(nullptr);
    TForm *Inner = new TForm(Outer);
    TTestControl *List = new TTestControl(Outer);
    TTestControl *Orphan = new TTestControl(Outer);
    TComponent *Plain = new TComponent(Outer);
    // Has no owner to delete it, so it is a plain member and not allocated with new.
    TComponent Lonely{nullptr};

    TForms()
    {
        // The list is owned by Outer but placed on Inner, so the way up through the parents
        // differs from the way through the owners.
        Inner->SetParent(Outer);
        List->SetParent(Inner);
    }
    ~TForms() { delete Outer; }
};

const TTargetCase TargetCases[] = {
    {"FormWithoutControlIsTheOwnersForm", htForm,
     [](TForms &f) -> TSetup {
         return {f.Outer, nullptr};
     },
     [](TForms &f) -> TWinControl * { return f.Outer; }, false},
    {"FormWithoutControlFollowsTheOwnerChain", htForm,
     [](TForms &f) -> TSetup {
         return {f.Plain, nullptr};
     },
     [](TForms &f) -> TWinControl * { return f.Outer; }, false},
    {"ControlOnAFormInsideAFormGivesTheTopForm", htForm,
     [](TForms &f) -> TSetup {
         // The search goes from the list to Inner and, as that form has a parent, on to Outer.
         return {f.Outer, f.List};
     },
     [](TForms &f) -> TWinControl * { return f.Outer; }, false},
    {"FormAsControlIsItsOwnAnswer", htForm,
     [](TForms &f) -> TSetup {
         // Inner also has Outer as its parent, yet a form given as Control is taken itself and the
         // search goes no higher.
         return {f.Outer, f.Inner};
     },
     [](TForms &f) -> TWinControl * { return f.Inner; }, false},
    {"NoFormInTheOwnerChainRaises", htForm,
     [](TForms &f) -> TSetup {
         return {&f.Lonely, nullptr};
     },
     [](TForms &) -> TWinControl * { return nullptr; }, true},
    {"ControlOnNoFormRaises", htForm,
     [](TForms &f) -> TSetup {
         // Outer owns the orphan and the hook, but with a Control set only its parents count, and
         // it has none.
         return {f.Outer, f.Orphan};
     },
     [](TForms &) -> TWinControl * { return nullptr; }, true},
    {"NilControlIsNoErrorUnderControl", htControl,
     [](TForms &f) -> TSetup {
         return {f.Outer, nullptr};
     },
     [](TForms &) -> TWinControl * { return nullptr; }, false},
};

void PrintTo(const TTargetCase &c, std::ostream *os)
{
    *os << c.Name;
}

class HookTargetChoice : public testing::TestWithParam<TTargetCase> {};

// SetControl runs first, under the default target, and may already hook the control. SetTarget
// must then move the hook, or leave it detached when it raises, as with the orphan.
TEST_P(HookTargetChoice, HooksTheExpectedControl)
{
    const TTargetCase &c = GetParam();
    std::string trace; // outlives the forms, whose end the hook traces
    TForms forms;
    const auto [owner, control] = c.Setup(forms);
    auto *hook = new TProbeHook(owner, &trace);
    hook->SetControl(control);
    if (c.Raises) {
        EXPECT_THROW(hook->SetTarget(c.Target), Exception);
    } else {
        hook->SetTarget(c.Target);
    }
    // The value written stays, attached or not.
    EXPECT_EQ(hook->Target(), c.Target);
    EXPECT_EQ(hook->Control(), control);
    TWinControl *expected = c.Expected(forms);
    EXPECT_EQ(hook->HookTarget(), expected);
    if (expected) {
        EXPECT_EQ(hook->HWndHookTarget(), expected->Handle());
    }
    // Deleting Outer does not reach a hook owned by Lonely.
    if (owner == &forms.Lonely)
        delete hook;
}

INSTANTIATE_TEST_SUITE_P(ControlHook, HookTargetChoice, testing::ValuesIn(TargetCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// Unlike the table's removal row, which only sends the notification, this deletes the list itself.
TEST(ControlHookTest, DestroyingTheHookedControlFirstLeavesNothingToWriteBack)
{
    TWorld w;
    Attach(w);
    w.Trace.clear();
    delete w.List;
    // The window goes first, then the removal: the hook is told twice.
    EXPECT_EQ(w.Trace, "hook:destroyed hook:destroy own:destroy hook:destroyed ");
    EXPECT_EQ(w.Hook->HookTarget(), nullptr);
    EXPECT_EQ(w.Hook->Control(), nullptr);
    // ASan reports a write into the freed control here, and any later attach.
    w.Hook->AfterLoad();
    delete w.Hook;
    w.List = nullptr;
}

// Each hook puts back the method it found. The second saved the first one's method, so it comes
// off first, and the first then restores the list's own.
TEST(ControlHookTest, TwoHooksComeOffCleanlyInReverseOrder)
{
    TWorld w;
    auto *second = new TProbeHook(w.Form, &w.Trace, "second");
    Attach(w);
    second->SetControl(w.List);
    w.Trace.clear();
    w.List->Perform(WM_TEST);
    EXPECT_EQ(w.Trace, "second:1024 hook:1024 own:1024 ");

    second->SetControl(nullptr);
    w.Hook->SetControl(nullptr);
    EXPECT_TRUE(w.List->WindowProc() == w.Original);
    w.Trace.clear();
    w.List->Perform(WM_TEST);
    EXPECT_EQ(w.Trace, "own:1024 ");
}

// Either write would act at run time: htForm alone would hook the owner's form.
TEST(ControlHookTest, InDesignModeWritesOnlyStore)
{
    TWorld w;
    w.Hook->SetDesigning(true);
    w.Hook->SetTarget(htForm);
    w.Hook->SetControl(w.Orphan); // would raise at run time
    EXPECT_EQ(w.Hook->Control(), w.Orphan);
    EXPECT_EQ(w.Hook->HookTarget(), nullptr);
    EXPECT_FALSE(w.Orphan->HandleAllocated());
}

// The exception must leave the list's method untouched, with no half-made attachment.
TEST(ControlHookTest, FailureToCreateTheWindowPropagatesAndLeavesTheHookDetached)
{
    TWorld w;
    w.List->FailCreation = true;
    EXPECT_THROW(Attach(w), Exception);
    EXPECT_EQ(w.Hook->HookTarget(), nullptr);
    EXPECT_TRUE(w.List->WindowProc() == w.Original);
}

} // namespace
