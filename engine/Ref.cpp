#include "engine/Ref.h"

#include <algorithm>
#include <cassert>

namespace eng {

Ref::~Ref() = default;

void Ref::retain() {
    assert(referenceCount > 0 && "retain of a deleted object");
    ++referenceCount;
}

void Ref::release() {
    assert(referenceCount > 0 && "release of a deleted object");
    if (--referenceCount == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
    // Never destroyed: objects still pending at exit may reference other singletons (textures,
    // the renderer) whose static destructors could already have run.
    static AutoreleasePool* pool = new AutoreleasePool;
    return *pool;
}

void AutoreleasePool::addObject(Ref* object) {
    if (object != nullptr) {
        objects.push_back(object);
    }
}

void AutoreleasePool::clear() {
    // Releasing can run destructors that autorelease new objects; those go to the fresh list and
    // wait for the next drain instead of being released while the old list is walked.
    std::vector<Ref*> draining;
    draining.swap(objects);
    for (Ref* object : draining) {
        object->release();
    }
    // Keep the capacity for the next frame when nothing was added meanwhile.
    if (objects.empty()) {
        draining.clear();
        objects.swap(draining);
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

} // namespace eng
