// Ownership of what only a GUI backend defines: the core holds the backend's
// side of a window without knowing its type.
#pragma once

#include <memory>

// Frees the backend's object. Defined in backenddelete.h for the backend's
// own sources, where the type is whole: each backend instantiates it once for
// each type that it defines.
template <class T> struct TBackendDelete {
    void operator()(T *Object) const;
};

template <class T> using TBackendPtr = std::unique_ptr<T, TBackendDelete<T>>;
