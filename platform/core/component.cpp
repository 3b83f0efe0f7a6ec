#include "platform/core/component.h"

#include <algorithm>

namespace {

void Forget(std::vector<TComponent *> &list, TComponent *component)
{
    list.erase(std::remove(list.begin(), list.end(), component), list.end());
}

} // namespace

TComponent::TComponent(TComponent *AOwner) : FOwner(AOwner)
{
    if (FOwner)
        FOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    FComponentState |= csDestroying;
    // First those that asked to be told: they may still compare pointers with
    // this component but must not touch it any more.
    while (!FFreeNotifies.empty()) {
        TComponent *other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        other->Notification(this, opRemove);
    }
    // Each owned component takes itself off the list as it goes.
    while (!FComponents.empty())
        delete FComponents.back();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

void TComponent::FreeNotification(TComponent *AComponent)
{
    if (!AComponent || AComponent == this)
        return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
        FFreeNotifies.push_back(AComponent);
    if (std::find(AComponent->FFreeNotifies.begin(), AComponent->FFreeNotifies.end(), this) ==
        AComponent->FFreeNotifies.end())
        AComponent->FFreeNotifies.push_back(this);
}

void TComponent::BeginLoad()
{
    FComponentState |= csLoading;
}

void TComponent::AfterLoad()
{
    FComponentState &= ~csLoading;
}

void TComponent::Notification(TComponent *AComponent, TOperation Operation)
{
    if (Operation == opRemove)
        Forget(FFreeNotifies, AComponent);
    // By index: a notified component may free others of this owner.
    for (std::size_t i = FComponents.size(); i-- > 0;) {
        if (i < FComponents.size())
            FComponents[i]->Notification(AComponent, Operation);
    }
}

void TComponent::SetDesigning(bool Value)
{
    if (Value)
        FComponentState |= csDesigning;
    else
        FComponentState &= ~csDesigning;
}

void TComponent::InsertComponent(TComponent *AComponent)
{
    FComponents.push_back(AComponent);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent *AComponent)
{
    // Off the list first: the departing component is half destroyed already.
    Forget(FComponents, AComponent);
    Notification(AComponent, opRemove);
}
