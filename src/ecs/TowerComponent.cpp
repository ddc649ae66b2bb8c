#include "ecs/TowerComponent.h"

#include "model/GameConfig.h"

bool TowerComponent::isMaxLevel() const {
    return level >= GameConfig::getLevelMax();
}
