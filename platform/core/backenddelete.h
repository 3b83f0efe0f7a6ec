// The deletion of a backend's object, for the backend's sources alone:
// `template struct TBackendDelete<T>;` after the definition of T.
#pragma once

#include "platform/core/backendptr.h"

template <class T> void TBackendDelete<T>::operator()(T *Object) const
{
    delete Object;
}
