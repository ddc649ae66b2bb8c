#pragma once
// Base of the seven per-frame systems. A system keeps no entity pointers across frames: it
// works on the registry it was given, which it does not own.

class EntityManager;

class System {
  public:
    explicit System(EntityManager* entityManager) : entityManager(entityManager) {}
    virtual ~System() = default;
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // One frame's step; dt in seconds.
    virtual void update(float dt) = 0;

  protected:
    EntityManager* entityManager; // not owned
};
