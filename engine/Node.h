#pragma once
// The scene-graph node: transform, children in (z-order, insertion) order, name, visibility,
// tint, per-frame update and lifecycle hooks. Nodes are reference counted (Ref); a parent retains
// its children; game code keeps plain non-owning pointers and never deletes a node.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace eng {

class EventDispatcher;
class Renderer;
class Scheduler;

class Node : public Ref {
  public:
    static Node* create(); // autoreleased
    ~Node() override;
    // Second phase of creation; subclasses chain to it. Returns false on failure.
    virtual bool init();

    // Children. A later child at the same z-order draws on top. A null child, a child that already
    // has a parent, and this node or one of its ancestors are refused with a log line. Adding to a running
    // node enters the child (onEnter, then onEnterTransitionDidFinish once this node has finished entering).
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Detaches from the parent (which releases it); nothing when there is no parent.
    void removeFromParent();
    // Exits (when running) and releases the child; nothing when it is not a child of this node.
    void removeChild(Node* child);
    void removeAllChildren();
    Node* getParent() const { return parent; }
    const std::vector<Node*>& getChildren() const { return children; }
    size_t getChildrenCount() const { return children.size(); }
    // The first direct child with that name, or none.
    Node* getChildByName(const std::string& name) const;
    void setName(const std::string& n) { name = n; }
    const std::string& getName() const { return name; }
    // A new z-order also counts as a new arrival: the node draws on top of its new equals.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder; }
    // Increases with every addChild and z-order change: the tie-break among equal z-orders.
    uint64_t getOrderOfArrival() const { return orderOfArrival; }
    void setGlobalZOrder(float z);
    float getGlobalZOrder() const { return globalZOrder; }

    // Transform. Position of the anchor point in the parent's space; anchor in [0,1] of the
    // content size; rotation in degrees, clockwise.
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position; }
    float getPositionX() const { return position.x; }
    float getPositionY() const { return position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position.y)); }
    void setPositionY(float y) { setPosition(Vec2(position.x, y)); }
    virtual void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return anchorPoint; }
    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return contentSize; }
    void setScale(float s);
    void setScaleX(float s);
    void setScaleY(float s);
    float getScale() const { return scaleX; } // the X scale when the two differ
    float getScaleX() const { return scaleX; }
    float getScaleY() const { return scaleY; }
    void setRotation(float degrees);
    float getRotation() const { return rotation; }
    virtual void setVisible(bool v);
    bool isVisible() const { return visible; }

    // Tint and opacity of this node's own drawing (children keep theirs).
    virtual void setColor(const Color3B& c);
    const Color3B& getColor() const { return color; }
    virtual void setOpacity(uint8_t o);
    uint8_t getOpacity() const { return opacity; }

    // Axis-aligned box of the content in the parent's space.
    Rect getBoundingBox() const;
    // Node to parent: translate to position, rotate clockwise, scale, then move the anchor
    // (anchor * content size) to the origin. The local origin is the bottom-left of the content.
    AffineTransform getNodeToParentTransform() const;
    // World = the space of the root (the scene); the scene itself normally sits at the origin.
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;

    // Per-frame update: update(dt) is called once per frame, in the order of the scheduleUpdate
    // calls, while the node is in the running scene. Leaving the scene stops it (the node keeps its
    // place and resumes when it enters again); destruction unschedules it.
    void scheduleUpdate();
    void unscheduleUpdate();
    bool isUpdateScheduled() const { return updateScheduled; }
    virtual void update(float dt);

    // Lifecycle: onEnter when the node (or an ancestor) joins the running scene, then
    // onEnterTransitionDidFinish; onExit when it leaves. Overrides must call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    bool isRunning() const { return running; }

    // Drawing: visit computes the world transform, draws children with z < 0, itself, then the
    // rest, in (z-order, arrival) order; an invisible node skips its whole subtree (and keeps the
    // last transform it had). Overrides may queue render commands around the base visit.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform);
    virtual void draw(Renderer& renderer, const AffineTransform& transform);
    // Draws this node alone (not its children) with the world transform of its last visit.
    void drawWithLastTransform(Renderer& renderer);
    const AffineTransform& getLastWorldTransform() const { return lastWorldTransform; }

  protected:
    Node();
    void sortChildrenIfNeeded();
    // Tells the director the picture changed (every setter whose value shows on the screen).
    static void markChanged();

  private:
    friend class EventDispatcher;
    friend class Scheduler;
    void detachChild(Node* child, bool exitChild);

  protected:
    Node* parent = nullptr;
    std::vector<Node*> children; // retained
    std::string name;
    int localZOrder = 0;
    float globalZOrder = 0;
    uint64_t orderOfArrival = 0;
    bool childrenDirty = false;
    Vec2 position;
    Vec2 anchorPoint;
    Size contentSize;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
    bool visible = true;
    Color3B color;
    uint8_t opacity = 255;
    bool running = false;
    bool transitionFinished = false; // onEnterTransitionDidFinish ran since the last onEnter
    bool updateScheduled = false;    // kept by the Scheduler
    unsigned touchListeners = 0;     // kept by the EventDispatcher; the destructor unregisters them
    AffineTransform lastWorldTransform;
};

} // namespace eng
