#include "ecs/SystemManager.h"

#include "systems/BashSystem.h"
#include "systems/FlySystem.h"
#include "systems/GunSystem.h"
#include "systems/HealthSystem.h"
#include "systems/MoveSystem.h"
#include "systems/SwarmSystem.h"
#include "systems/UpgradeSystem.h"

SystemManager::SystemManager(EntityManager* entityManager) {
    // The order is part of the game's rules: creeps move before towers aim, projectile kills are
    // settled before bash strikes and missiles, flyers move after the towers that hit them.
    systems.reserve(7);
    systems.push_back(std::make_unique<MoveSystem>(entityManager));
    systems.push_back(std::make_unique<GunSystem>(entityManager));
    systems.push_back(std::make_unique<HealthSystem>(entityManager));
    systems.push_back(std::make_unique<BashSystem>(entityManager));
    systems.push_back(std::make_unique<FlySystem>(entityManager));
    systems.push_back(std::make_unique<UpgradeSystem>(entityManager));
    systems.push_back(std::make_unique<SwarmSystem>(entityManager));
}

SystemManager::~SystemManager() {
    for (auto& system : systems) {
        system.reset();
    }
    systems.clear();
}

void SystemManager::update(float dt) {
    for (auto& system : systems) {
        system->update(dt);
    }
}
