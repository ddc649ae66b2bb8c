#pragma once
// The towers and creeps of a registry as JSON, for the headless driver's dump. Each function
// returns one JSON array, in id order.

#include <string>

class EntityManager;

// [{"id", "type", "level", "row", "col", "upgrading"}, ...] for every entity with a TowerComponent.
std::string dumpTowersJson(const EntityManager& entityManager);
// [{"id", "kind", "x", "y", "health", "max", "row", "col", "flying"}, ...] for every entity with a
// WaveComponent; x and y are the sprite's position on the board, row and col the logical cell
// (for a flyer the cell flown to).
std::string dumpCreepsJson(const EntityManager& entityManager);
