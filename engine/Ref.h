#pragma once
// Reference counting for engine objects. A static create() returns an autoreleased object;
// a parent retains its children; the pool drains once per frame (Director::drawFrame), releasing
// every object nobody retained.

#include <cstddef>
#include <vector>

namespace eng {

class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Deletes the object when the count reaches zero.
    void release();
    // Hands one reference to the current pool, which releases it at the end of the frame.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return referenceCount; }

  protected:
    Ref() = default;

  private:
    unsigned int referenceCount = 1;
};

// The one pool of pending releases; Director drains it after every frame.
class AutoreleasePool {
  public:
    static AutoreleasePool& getInstance();
    void addObject(Ref* object);
    // Releases every object added since the last drain (objects added while draining wait for the next one).
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects.size(); }

  private:
    std::vector<Ref*> objects;
};

} // namespace eng
