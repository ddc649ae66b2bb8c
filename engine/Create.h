#pragma once
// The second half of every two-phase create(): a class's create() allocates the object (its
// constructor is private to it) and names the init to run; this runs it and hands the result to
// the autorelease pool, so a caller gets a live, initialised object or none at all.

#include <type_traits>
#include <utility>

#include "engine/Ref.h"

namespace eng {

// Runs (object->*init)(args...). On success autoreleases the object and returns it; when init
// refuses, deletes the object and returns null. A null object (allocation refused) returns null.
template <typename T, typename Owner, typename... Params, typename... Args>
T* createInitialised(T* object, bool (Owner::*init)(Params...), Args&&... args) {
    static_assert(std::is_base_of_v<Ref, T>, "only reference-counted objects go to the autorelease pool");
    static_assert(std::is_base_of_v<Owner, T>, "init must be a member of the created class or a base");
    if (object == nullptr) {
        return nullptr;
    }
    if (!(object->*init)(std::forward<Args>(args)...)) {
        delete static_cast<Ref*>(object); // as release() would: a class may keep its destructor private
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace eng
