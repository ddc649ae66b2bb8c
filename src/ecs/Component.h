#pragma once
// Base of the thirteen component kinds. A component is a plain data record tagged with a fixed
// type number; the entity that holds it owns it and deletes it through this base. Each kind
// writes its whole state for a saved game and reads it back onto a component built by the same
// factory (which supplies the nodes), so a restored entity goes on exactly as the saved one.

namespace eng {
class ByteReader;
class ByteWriter;
} // namespace eng

// The type numbers; each component class repeats its own as TYPE.
enum ComponentType {
    COMPONENT_RENDER = 1,
    COMPONENT_MOVE = 2,
    COMPONENT_TOWER = 3,
    COMPONENT_GUN = 4,
    COMPONENT_HEALTH = 5,
    COMPONENT_BASH = 6,
    COMPONENT_FLY = 7,
    COMPONENT_UPGRADE = 8,
    COMPONENT_WAVE = 9,
    COMPONENT_SLOW = 10,
    COMPONENT_STUN = 11,
    COMPONENT_SWARM = 12,
    COMPONENT_EVENT = 13,
};

class Component {
  public:
    explicit Component(int type) : type(type) {}
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    int getType() const { return type; }
    // Writes every field, and the state of the nodes it holds, in a fixed order.
    virtual void save(eng::ByteWriter& out) const = 0;
    // Reads what save wrote; a value this component cannot hold fails the reader (the component
    // is then partly overwritten and its entity must be thrown away).
    virtual void restore(eng::ByteReader& in) = 0;

  private:
    const int type;
};
