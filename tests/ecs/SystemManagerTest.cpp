/*
 * Pins down which concrete system sits at each index of a SystemManager, so adding, dropping or
 * reordering one fails here.
 */
#include <typeinfo>
#include <vector>

#include "EcsFixture.h"
#include "ecs/SystemManager.h"
#include "systems/BashSystem.h"
#include "systems/FlySystem.h"
#include "systems/GunSystem.h"
#include "systems/HealthSystem.h"
#include "systems/MoveSystem.h"
#include "systems/SwarmSystem.h"
#include "systems/UpgradeSystem.h"

namespace {

TEST(SystemManager, OwnsTheSevenSystemsInStepOrder) {
    EntityManager registry(nullptr);
    SystemManager systems(&registry);
    const std::vector<const std::type_info*> order = {
        &typeid(MoveSystem), &typeid(GunSystem),     &typeid(HealthSystem), &typeid(BashSystem),
        &typeid(FlySystem),  &typeid(UpgradeSystem), &typeid(SwarmSystem),
    };
    // Fatal on mismatch, so the loop never asks for an index past the last system.
    ASSERT_EQ(systems.getSystemCount(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE("position " + std::to_string(i + 1));
        System* system = systems.getSystem(i);
        ASSERT_NE(system, nullptr);
        // Compares exact dynamic types, so a subclass would not match; typeid throws
        // std::bad_typeid on a null polymorphic pointer, hence the assertion first.
        EXPECT_EQ(typeid(*system), *order[i]);
    }
}

} // namespace
