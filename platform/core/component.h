// The component model: objects with an owner that frees them, and removal
// notifications between components that refer to one another.
#pragma once

#include <vector>

#include "platform/core/method.h"

class TObject {
public:
    virtual ~TObject() = default;
};

// An event handler that is told only who raised the event.
using TNotifyEvent = TMethod<void(TObject *Sender)>;

enum TOperation { opInsert, opRemove };

// Flags of TComponent::ComponentState.
enum : unsigned {
    csLoading = 0x1,    // properties are being set from a form description
    csDesigning = 0x2,  // edited in a form designer; never set at run time
    csDestroying = 0x4, // the destructor is running
};
using TComponentState = unsigned;

class TComponent : public TObject {
public:
    // Owned components are destroyed with their owner. A component that has an
    // owner must therefore live on the heap.
    explicit TComponent(TComponent *AOwner);
    ~TComponent() override;
    TComponent(const TComponent &) = delete;
    TComponent &operator=(const TComponent &) = delete;

    TComponent *Owner() const { return FOwner; }
    int ComponentCount() const { return int(FComponents.size()); }
    TComponent *Components(int Index) const { return FComponents.at(Index); }
    TComponentState ComponentState() const { return FComponentState; }

    // Asks for Notification(this, opRemove) on AComponent when this component
    // is destroyed, and the other way round.
    void FreeNotification(TComponent *AComponent);

    // The start and the end of loading: whoever sets the properties from a form
    // description calls BeginLoad, sets them, then AfterLoad once.
    void BeginLoad();
    virtual void AfterLoad();

    // AComponent is being inserted into or removed from the owner model. The
    // base forgets a departing component and passes the news on to every
    // component that this one owns.
    virtual void Notification(TComponent *AComponent, TOperation Operation);

protected:
    void SetDesigning(bool Value);

private:
    void InsertComponent(TComponent *AComponent);
    void RemoveComponent(TComponent *AComponent);

    TComponent *FOwner;
    std::vector<TComponent *> FComponents;
    std::vector<TComponent *> FFreeNotifies;
    TComponentState FComponentState = 0;
};
