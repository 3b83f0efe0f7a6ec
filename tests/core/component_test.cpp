#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace {

struct TEntry {
    std::string Who;
    std::string What; // "insert", "remove" or "freed"
    const TComponent *About;
};

// Records what it is told and when it dies.
class TProbe : public TComponent {
public:
    TProbe(TComponent *AOwner, std::string Name, std::vector<TEntry> *Log)
        : TComponent(AOwner), FName(std::move(Name)), FLog(Log)
    {
    }
    ~TProbe() override { FLog->push_back({FName, "freed", this}); }

    void Notification(TComponent *AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        FLog->push_back({FName, Operation == opInsert ? "insert" : "remove", AComponent});
    }

private:
    std::string FName;
    std::vector<TEntry> *FLog;
};

// The log as "who:what:about" words; components are named by the test.
std::string Render(const std::vector<TEntry> &log, std::map<const TComponent *, std::string> names)
{
    std::string text;
    for (const TEntry &entry : log)
        text += entry.Who + ":" + entry.What + ":" + names[entry.About] + " ";
    return text;
}

TEST(ComponentTest, OwnerFreesWhatItOwnsAndPassesNotificationsOn)
{
    std::vector<TEntry> log;
    auto *owner = new TProbe(nullptr, "owner", &log);
    auto *a = new TProbe(owner, "a", &log);
    auto *b = new TProbe(owner, "b", &log);
    ASSERT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(owner->Components(1), b);
    EXPECT_EQ(b->Owner(), owner);
    std::map<const TComponent *, std::string> names{{owner, "owner"}, {a, "a"}, {b, "b"}};
    // b was announced to a; b itself was still under construction.
    EXPECT_EQ(Render(log, names), "owner:insert:a a:insert:b owner:insert:b ");

    // A component freed on its own leaves its owner, which tells the others.
    log.clear();
    delete a;
    EXPECT_EQ(Render(log, names), "a:freed:a b:remove:a owner:remove:a ");
    ASSERT_EQ(owner->ComponentCount(), 1);

    log.clear();
    delete owner;
    EXPECT_EQ(Render(log, names), "owner:freed:owner b:freed:b ");
}

TEST(ComponentTest, FreeNotificationWorksBothWaysAndEndsWithEitherSide)
{
    std::vector<TEntry> log;
    auto *a = new TProbe(nullptr, "a", &log);
    auto *b = new TProbe(nullptr, "b", &log);
    std::map<const TComponent *, std::string> names{{a, "a"}, {b, "b"}};
    a->FreeNotification(b);
    a->FreeNotification(b); // asked twice, told once
    delete a;
    EXPECT_EQ(Render(log, names), "a:freed:a b:remove:a ");

    // Once told, b keeps no pointer to c: freeing b later must not reach it (ASan).
    log.clear();
    auto *c = new TProbe(nullptr, "c", &log);
    // c may take freed a's address; a string, not a literal: GCC 12 at -O3 warns
    // falsely (-Wrestrict) when a literal is assigned to a map's string.
    names.insert_or_assign(c, std::string("c"));
    b->FreeNotification(c);
    delete c;
    delete b;
    EXPECT_EQ(Render(log, names), "c:freed:c b:remove:c b:freed:b ");
}

TEST(ComponentTest, LoadingStateEndsWithAfterLoadAndDesignModeIsNeverSet)
{
    TComponent component(nullptr);
    EXPECT_EQ(component.ComponentState(), 0u);
    component.BeginLoad();
    EXPECT_EQ(component.ComponentState(), TComponentState(csLoading));
    component.AfterLoad();
    EXPECT_EQ(component.ComponentState(), 0u);
}

} // namespace
