/*
 * Exercises the registry's id table and the component lookup of its entities. Ids index the table;
 * a freed slot stays as null until a new entity takes it, and freed ids are handed out before the
 * table grows. One test replays a list of creations and removals, others read the table by id or
 * as a snapshot, and two more fill entities through init and look their components up by type
 * number.
 */
#include <string>
#include <vector>

#include "EcsFixture.h"
#include "ecs/SlowComponent.h"
#include "ecs/StunComponent.h"

namespace {

using EntityManagerTest = EcsFixture;

// Each step either creates an entity (expecting its id) or removes the entity with an id.
struct IdStep {
    enum { CREATE, REMOVE, REMOVE_ALL } op;
    int id; // expected id for CREATE, id to remove for REMOVE
};

// Freed ids work as a stack. After 0, 1 and 2 are made, removing 1 and then 0 makes the next two
// creations give 0 and 1; with none free, the third grows the table and gives 3. Removing 2, 3 and
// 0 likewise brings back 0, 3 and 2 before 4 is new.
TEST_F(EntityManagerTest, IdsAreReusedLastFreedFirstAndRestartAfterRemoveAll) {
    const std::vector<IdStep> steps = {
        {IdStep::CREATE, 0}, {IdStep::CREATE, 1}, {IdStep::CREATE, 2}, {IdStep::REMOVE, 1},
        {IdStep::REMOVE, 0}, {IdStep::CREATE, 0}, {IdStep::CREATE, 1}, {IdStep::CREATE, 3},
        {IdStep::REMOVE, 2}, {IdStep::REMOVE, 3}, {IdStep::REMOVE, 0}, {IdStep::CREATE, 0},
        {IdStep::CREATE, 3}, {IdStep::CREATE, 2}, {IdStep::CREATE, 4}, {IdStep::REMOVE_ALL, 0},
        {IdStep::CREATE, 0}, {IdStep::CREATE, 1},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const IdStep& step = steps[i];
        switch (step.op) {
        case IdStep::CREATE: {
            Entity* entity = manager->createEntity();
            ASSERT_NE(entity, nullptr);
            EXPECT_EQ(entity->getID(), step.id);
            EXPECT_EQ(manager->getEntity(step.id), entity);
            break;
        }
        case IdStep::REMOVE:
            // Guards the step table itself: a REMOVE row must name an id that is in use at that
            // point.
            ASSERT_NE(manager->getEntity(step.id), nullptr);
            manager->removeEntity(manager->getEntity(step.id));
            EXPECT_EQ(manager->getEntity(step.id), nullptr);
            break;
        case IdStep::REMOVE_ALL:
            manager->removeAllEntity();
            EXPECT_TRUE(manager->getAllEntity().empty());
            break;
        }
    }
}

TEST_F(EntityManagerTest, GetEntityGivesNoneOutsideTheTableAndForFreedSlots) {
    manager->createEntity();
    manager->createEntity();
    Entity* last = manager->createEntity();
    manager->removeEntity(manager->getEntity(1));

    struct Case {
        int id;
        bool found;
    };
    // Covers both ends of the table: 2 is the last slot and 3 the first id past it; 1 lies inside
    // but was freed.
    const Case cases[] = {{-1, false}, {0, true},     {1, false},    {2, true},
                          {3, false},  {1000, false}, {-1000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id));
        EXPECT_EQ(manager->getEntity(c.id) != nullptr, c.found);
    }
    EXPECT_EQ(manager->getEntity(2), last);
}

TEST_F(EntityManagerTest, AllEntityIsACopyInIdOrderWithEmptySlots) {
    Entity* a = manager->createEntity();
    Entity* b = manager->createEntity();
    Entity* c = manager->createEntity();
    manager->removeEntity(b);

    std::vector<Entity*> snapshot = manager->getAllEntity();
    ASSERT_EQ(snapshot.size(), 3u);
    EXPECT_EQ(snapshot[0], a);
    EXPECT_EQ(snapshot[1], nullptr);
    EXPECT_EQ(snapshot[2], c);

    // Changes to the registry after the copy leave the copy as it was.
    manager->removeEntity(a);
    Entity* d = manager->createEntity();
    Entity* e = manager->createEntity();
    EXPECT_EQ(d->getID(), 0);
    EXPECT_EQ(e->getID(), 1);
    EXPECT_EQ(snapshot[1], nullptr);
    EXPECT_EQ(snapshot.size(), 3u);

    // The buffer form gives the same table and shrinks a longer buffer.
    std::vector<Entity*> buffer(10, a);
    manager->getAllEntity(buffer);
    EXPECT_EQ(buffer, manager->getAllEntity());
}

TEST_F(EntityManagerTest, GetComponentGivesTheFirstOfATypeOrNone) {
    Entity* entity = manager->createEntity();
    auto* first = new SlowComponent();
    auto* second = new SlowComponent();
    entity->init({first, second});
    EXPECT_EQ(entity->getComponent(SlowComponent::TYPE), first);
    EXPECT_EQ(entity->getComponent<SlowComponent>(), first);
    EXPECT_EQ(entity->getComponent(StunComponent::TYPE), nullptr);
    EXPECT_EQ(entity->getComponent<StunComponent>(), nullptr);

    // A later init appends after the components already there; the first of a type stays first.
    auto* stun = new StunComponent();
    auto* third = new SlowComponent();
    // The null in the list is skipped: two plus two components make 4, not 5, and the stun lands
    // at index 2.
    entity->init({stun, nullptr, third});
    ASSERT_EQ(entity->getComponentCount(), 4u);
    EXPECT_EQ(entity->getComponentAt(2), stun);
    EXPECT_EQ(entity->getComponent<StunComponent>(), stun);
    EXPECT_EQ(entity->getComponent<SlowComponent>(), first);
}

// A component class outside the game's numbering (as a test or a later kind might make).
class NumberedComponent : public Component {
  public:
    explicit NumberedComponent(int type) : Component(type) {}
    void save(eng::ByteWriter&) const override {}
    void restore(eng::ByteReader&) override {}
};

TEST_F(EntityManagerTest, GetComponentAnswersEveryTypeNumberAsTheInitOrderSays) {
    Entity* entity = manager->createEntity();
    auto* slow = new SlowComponent();
    auto* big = new NumberedComponent(COMPONENT_TYPE_END + 5);
    auto* negative = new NumberedComponent(-3);
    auto* zero = new NumberedComponent(0);
    auto* laterBig = new NumberedComponent(COMPONENT_TYPE_END + 5);
    // Two components share the number COMPONENT_TYPE_END + 5, and the earlier one, big, has to
    // win. The cases below also ask for numbers that a lookup table indexed by type couldn't hold,
    // such as -3, which is present, and 1 << 30, which is not.
    entity->init({big, slow, negative, zero, laterBig});
    struct Case {
        int type;
        Component* expected;
    };
    const Case cases[] = {
        {SlowComponent::TYPE, slow},
        {StunComponent::TYPE, nullptr},
        {COMPONENT_TYPE_END + 5, big},
        {COMPONENT_TYPE_END, nullptr},
        {-3, negative},
        {0, zero},
        {-1, nullptr},
        {1 << 30, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        EXPECT_EQ(entity->getComponent(c.type), c.expected);
    }
    // Every type number of the game, on an entity that has none of them.
    Entity* bare = manager->createEntity();
    for (int type = 0; type < COMPONENT_TYPE_END; ++type) {
        EXPECT_EQ(bare->getComponent(type), nullptr) << "type " << type;
    }
}

TEST_F(EntityManagerTest, RemoveFromParentOfNoEntityDoesNothing) {
    size_t before = board->getChildrenCount();
    manager->removeFromParent(nullptr);
    EXPECT_EQ(board->getChildrenCount(), before);
}

} // namespace
