#include "board/Board.h"

#include <cfloat>
#include <utility>

#include "engine/ByteStream.h"
#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include "board/GateMarkers.h"
#include "ecs/BashComponent.h"
#include "ecs/Entity.h"
#include "ecs/EntityManager.h"
#include "ecs/GunComponent.h"
#include "ecs/MoveComponent.h"
#include "ecs/RenderComponent.h"
#include "ecs/SwarmComponent.h"
#include "ecs/SystemManager.h"
#include "ecs/TowerComponent.h"
#include "ecs/WaveComponent.h"
#include "model/GameConfig.h"
#include "model/TowerKind.h"
#include "model/GridMap.h"

const eng::Size Board::cellSize{GridMap::CELL_SIZE, GridMap::CELL_SIZE};
const eng::Color4F Board::wallColor{1, 1, 0.8f, 0.5f};

namespace {

// Creeps appear two cells outside the opening and walk in.
constexpr float SPAWN_OFFSET = 2 * GridMap::CELL_SIZE;
constexpr float SNAPSHOT_RADIUS = 440;

// The searches of one line's upkeep share one reading of its map; the batch ends on every way
// out of the upkeep, early refusals included.
class PathBatch {
  public:
    PathBatch(GameConfig* config, MapCell** map, int line) : config(config), line(line) {
        config->beginPathBatch(map, line);
    }
    ~PathBatch() { config->endPathBatch(line); }
    PathBatch(const PathBatch&) = delete;
    PathBatch& operator=(const PathBatch&) = delete;

  private:
    GameConfig* config;
    int line;
};

struct WallRect {
    float x0, y0, x1, y1;
};

// Closed ring: before the first game, or for an unknown mode.
constexpr WallRect CLOSED_WALLS[] = {
    {0, 45, 45, 1035}, {1215, 45, 1260, 1035}, {0, 0, 1260, 45}, {0, 1035, 1260, 1080}};
// Left and right walls open at rows 10 to 15 (line 0).
constexpr WallRect EASY_WALLS[] = {{0, 45, 45, 405},        {0, 675, 45, 1035}, {1215, 45, 1260, 405},
                                   {1215, 675, 1260, 1035}, {0, 0, 1260, 45},   {0, 1035, 1260, 1080}};
// Also the bottom and top walls open at columns 11 to 18 (line 1).
constexpr WallRect TWO_LINE_WALLS[] = {{0, 45, 45, 405},        {0, 675, 45, 1035},     {1215, 45, 1260, 405},
                                       {1215, 675, 1260, 1035}, {0, 0, 450, 45},        {810, 0, 1260, 45},
                                       {0, 1035, 450, 1080},    {810, 1035, 1260, 1080}};

} // namespace

Board* Board::create(std::function<void(int)> rewardCallback, std::function<void()> escapeCallback) {
    return eng::createInitialised(new Board(std::move(rewardCallback), std::move(escapeCallback)),
                                  &Board::init);
}

Board::Board(std::function<void(int)> onReward, std::function<void()> onEscape)
    : rewardCallback(std::move(onReward)), escapeCallback(std::move(onEscape)) {}

Board::~Board() {
    // The registry detaches the entity sprites, which are still children of this node here.
    systemManager.reset();
    entityManager.reset();
    GameConfig::freeMap(maps[0]);
    GameConfig::freeMap(maps[1]);
}

bool Board::init() {
    if (!eng::ClippingNode::init()) {
        return false;
    }
    setAnchorPoint({0, 0});
    setContentSize({1170, 990});
    // The walled area plus one cell to the left and one at the top, where creeps walk in.
    setClipRect(eng::Rect(-45, 0, 1305, 1125));
    scheduleUpdate();

    // A plain image, not a sheet frame; without it the board still plays (the sprite logs).
    if (eng::Sprite* centre = eng::Sprite::create("center_point.png")) {
        centre->setPosition(630, 540); // the middle of the walled area
        addChild(centre);
    }

    wallNode = eng::DrawNode::create();
    if (wallNode == nullptr) {
        return false;
    }
    addChild(wallNode);

    entityManager = std::make_unique<EntityManager>(this);
    systemManager = std::make_unique<SystemManager>(entityManager.get());
    maps[0] = nullptr;
    maps[1] = nullptr;

    drawWall(0);
    return true;
}

bool Board::initGame(int newMode) {
    level = 0;
    waveQueue.clear();
    entityManager->removeAllEntity();

    mode = newMode;
    drawWall(mode);
    GameConfig* config = GameConfig::getInstance();
    config->initWaves(mode);

    GameConfig::freeMap(maps[0]);
    GameConfig::freeMap(maps[1]);
    maps[0] = GameConfig::createMap(0);
    numLines = 1;
    if (mode < 2) {
        maps[1] = nullptr;
    } else {
        maps[1] = GameConfig::createMap(1);
        numLines = 2;
    }
    // Fresh maps have open entries and exits, so the first routes always exist.
    if (!updatePath()) {
        eng::log("Board: no first route for mode %d", mode);
    }
    return nextLevel();
}

bool Board::nextLevel() {
    GameConfig* config = GameConfig::getInstance();
    if (level >= config->getWaveSize()) {
        return false;
    }
    Wave wave = config->getWave(level);
    waveQueue.emplace_back(wave.count, level, wave.interval);
    ++level;
    return true;
}

bool Board::updatePath() {
    GameConfig* config = GameConfig::getInstance();
    for (int line = 0; line < numLines; ++line) {
        MapCell** map = maps[line];
        if (map == nullptr) {
            return false; // no game yet: nothing can be routed
        }
        const PathBatch batch(config, map, line);
        int searched = 0;
        for (int row = GridMap::INTERIOR_FIRST_ROW; row <= GridMap::INTERIOR_LAST_ROW; ++row) {
            for (int col = GridMap::INTERIOR_FIRST_COL; col <= GridMap::INTERIOR_LAST_COL; ++col) {
                if (map[row][col].count > 0) {
                    if (!config->findPath(map, line, PointInt(row, col))) {
                        return false;
                    }
                    ++searched;
                }
            }
        }
        eng::log("Number creep update path: %d", searched);
        for (const PointInt& cell : config->getStartPath(line)) {
            if (!config->findPath(map, line, cell)) {
                return false;
            }
        }
    }
    updateArrow();
    return true;
}

void Board::updateArrow() {}

int Board::getNumCreep() const {
    // Walked by id rather than over a copy of the table: the game layer asks on every kill.
    int creeps = 0;
    const int slots = static_cast<int>(entityManager->getSlotCount());
    for (int id = 0; id < slots; ++id) {
        const Entity* entity = entityManager->getEntity(id);
        if (entity != nullptr && entity->getComponent(WaveComponent::TYPE) != nullptr) {
            ++creeps;
        }
    }
    return creeps;
}

bool Board::hasNothingToRelease() const {
    // A drained entry stays in the list until the next update, so look at what is left, not at
    // the list's length.
    for (const WaveQueue& entry : waveQueue) {
        if (entry.remaining > 0) {
            return false;
        }
    }
    return true;
}

void Board::update(float dt) {
    if (GameConfig::getInstance()->isPause()) {
        return;
    }
    systemManager->update(dt);
    releaseWaves(dt);
}

void Board::releaseWaves(float dt) {
    for (size_t i = 0; i < waveQueue.size();) {
        WaveQueue& entry = waveQueue[i];
        if (entry.remaining <= 0) {
            waveQueue.erase(waveQueue.begin() + static_cast<long>(i));
            continue;
        }
        entry.timer += dt;
        if (entry.timer >= entry.interval) {
            entry.timer = 0;
            entry.remaining -= 1;
            const WaveQueue released = entry;
            for (int line = 0; line < numLines; ++line) {
                releaseCreep(released, line);
            }
        }
        ++i;
    }
}

void Board::releaseCreep(const WaveQueue& entry, int line) {
    GameConfig* config = GameConfig::getInstance();
    MapCell** map = getMap(line);
    if (map == nullptr || entry.wave < 0 || entry.wave >= config->getWaveSize()) {
        return; // the catalogue was replaced under a running queue: nothing sensible to release
    }
    std::vector<PointInt> entries = config->getStartPath(line);
    if (entries.empty()) {
        return;
    }
    const PointInt cell =
        entries[static_cast<size_t>(eng::randomInt(0, static_cast<int>(entries.size()) - 1))];
    eng::Vec2 pos = GameConfig::pointToPos(cell);
    if (cell.col == GridMap::LEFT_ENTRY_COL) {
        pos += eng::Vec2(-SPAWN_OFFSET, 0);
    } else if (cell.row == GridMap::TOP_ENTRY_ROW) {
        pos += eng::Vec2(0, SPAWN_OFFSET);
    } else {
        return;
    }
    entityManager->createCreep(config->getWave(entry.wave), map, line, pos, cell, rewardCallback,
                               escapeCallback);
}

int Board::checkTouchBegan(eng::Vec2 p) const {
    const int col = static_cast<int>(p.x / cellSize.width);
    const int row = static_cast<int>(p.y / cellSize.height);
    float radius = FLT_MAX;
    if (GridMap::contains(PointInt(row, col))) {
        for (int line = 0; line < numLines; ++line) {
            MapCell** map = getMap(line);
            if (map != nullptr && map[row][col].value >= 0 && map[row][col].count == 0) {
                radius = cellSize.width;
            }
        }
    }
    const eng::Vec2 local = p - eng::Vec2(cellSize.width, cellSize.height);
    int selected = -1;
    float best = FLT_MAX;
    const int slots = static_cast<int>(entityManager->getSlotCount());
    for (int id = 0; id < slots; ++id) {
        const Entity* entity = entityManager->getEntity(id);
        RenderComponent* render = entity ? entity->getComponent<RenderComponent>() : nullptr;
        if (render == nullptr || render->getSprite() == nullptr) {
            continue;
        }
        const float d = render->getSprite()->getPosition().distance(local);
        if (d < best && d < radius) {
            best = d;
            selected = entity->getID();
        }
    }
    return selected;
}

bool Board::checkValidity(int row, int col) const {
    // The callers clamp to the interior; a footprint off the grid is refused rather than read.
    if (!GridMap::contains(PointInt(row, col)) || !GridMap::contains(PointInt(row + 1, col + 1))) {
        return false;
    }
    for (int line = 0; line < numLines; ++line) {
        MapCell** map = getMap(line);
        if (map == nullptr) {
            continue;
        }
        for (int r = row; r <= row + 1; ++r) {
            for (int c = col; c <= col + 1; ++c) {
                if (map[r][c].value < 0 || map[r][c].count > 0) {
                    return false;
                }
            }
        }
    }
    return true;
}

bool Board::addWeapon(int type, int row, int col) {
    // An unknown type would build nothing yet leave its footprint closed as an invisible wall.
    if (!TowerKind::isType(type) || !checkValidity(row, col)) {
        return false;
    }
    markFootprint(row, col, -1);
    if (updatePath()) {
        entityManager->createTower(type, eng::Vec2(cellSize.width * col, cellSize.height * row), row, col);
        return true;
    }
    // The routes written before the failing search were found with the footprint closed, so they
    // stay walkable once it is open again; the next successful update recomputes them.
    markFootprint(row, col, 0);
    return false;
}

void Board::removeWeapon(Entity* tower) {
    TowerComponent* placed = tower ? tower->getComponent<TowerComponent>() : nullptr;
    if (placed == nullptr) {
        return;
    }
    markFootprint(placed->getRow(), placed->getCol(), 0);
    entityManager->removeEntity(tower);
    // Freeing cells cannot block a route; this only lets creeps take the shorter ways.
    if (!updatePath()) {
        eng::log("Board: a route failed after a sale");
    }
}

void Board::markFootprint(int row, int col, int value) {
    for (int line = 0; line < numLines; ++line) {
        MapCell** map = getMap(line);
        if (map == nullptr) {
            continue;
        }
        map[row][col].value = value;
        map[row][col + 1].value = value;
        map[row + 1][col].value = value;
        map[row + 1][col + 1].value = value;
    }
}

void Board::drawWall(int wallMode) {
    wallNode->clear();
    auto draw = [this](const auto& rects) {
        for (const WallRect& r : rects) {
            wallNode->drawSolidRect({r.x0, r.y0}, {r.x1, r.y1}, wallColor);
        }
    };
    if (wallMode == 1) {
        draw(EASY_WALLS);
    } else if (wallMode == 2 || wallMode == 3) {
        draw(TWO_LINE_WALLS);
    } else {
        draw(CLOSED_WALLS);
    }
    GateMarkers::draw(wallNode, wallMode);
}

void Board::renderToTexture(eng::Touch* touch) {
    if (touch == nullptr) {
        return;
    }
    eng::Renderer& renderer = eng::Director::getInstance()->getRenderer();
    const eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    // Twice: the target starts transparent, and one half-transparent pass would show the walls at
    // about half the strength they have on the screen.
    wallNode->drawWithLastTransform(renderer);
    wallNode->drawWithLastTransform(renderer);
    // Walked by id rather than over a copy of the table: this runs on every frame of a drag.
    const int slots = static_cast<int>(entityManager->getSlotCount());
    for (int id = 0; id < slots; ++id) {
        const Entity* entity = entityManager->getEntity(id);
        if (entity == nullptr || entity->getComponent(TowerComponent::TYPE) == nullptr) {
            continue;
        }
        RenderComponent* render = entity->getComponent<RenderComponent>();
        if (render == nullptr || render->getSprite() == nullptr ||
            !(render->getSprite()->getPosition().distance(p) < SNAPSHOT_RADIUS)) {
            continue;
        }
        render->getSprite()->drawWithLastTransform(renderer);
        eng::Sprite* top = nullptr;
        if (auto* gun = entity->getComponent<GunComponent>()) {
            top = gun->getSprite();
        } else if (auto* bash = entity->getComponent<BashComponent>()) {
            top = bash->getSprite();
        } else if (auto* swarm = entity->getComponent<SwarmComponent>()) {
            top = swarm->getSprite();
        }
        if (top != nullptr) {
            top->drawWithLastTransform(renderer);
        }
    }
}

MapCell** Board::getMap(int line) const {
    if (line < 0 || line > 1) {
        return nullptr;
    }
    return maps[line];
}

// ---- saved games ----

void Board::saveGame(eng::ByteWriter& out) const {
    out.i32(mode);
    out.i32(level);
    out.u32(static_cast<uint32_t>(waveQueue.size()));
    for (const WaveQueue& entry : waveQueue) {
        out.i32(entry.remaining);
        out.i32(entry.wave);
        out.f32(entry.timer);
        out.f32(entry.interval);
    }
    for (int line = 0; line < numLines; ++line) {
        MapCell** map = maps[line];
        for (int row = 0; row < GridMap::ROWS; ++row) {
            for (int col = 0; col < GridMap::COLS; ++col) {
                const MapCell& cell = map[row][col];
                out.i32(cell.value);
                out.i32(cell.dir.row);
                out.i32(cell.dir.col);
                out.i32(cell.count);
            }
        }
    }
    entityManager->save(out);
}

void Board::restoreGame(eng::ByteReader& in) {
    clearGame();
    const int savedMode = in.intIn(1, 3, "mode");
    if (!in.ok()) {
        return;
    }
    GameConfig* config = GameConfig::getInstance();
    mode = savedMode;
    config->initWaves(mode);
    numLines = mode < 2 ? 1 : 2;
    // A game has queued at least its first level.
    level = in.intIn(1, config->getWaveSize(), "level");
    const uint32_t queued = in.u32();
    in.expect(queued <= static_cast<uint32_t>(level), "more queued waves than levels");
    for (uint32_t i = 0; i < queued && in.ok(); ++i) {
        WaveQueue entry;
        entry.remaining = in.intIn(0, INT32_MAX, "creeps left to release");
        entry.wave = in.intIn(0, level - 1, "queued wave");
        entry.timer = in.f32();
        entry.interval = in.f32();
        // What a release of this wave can be: at most its creeps, at its own pace, the timer
        // below one interval (it starts again at 0 on each release).
        if (in.ok()) {
            const Wave wave = config->getWave(entry.wave);
            in.expect(entry.remaining <= wave.count, "more creeps left to release than the wave has");
            in.expect(entry.interval == wave.interval, "release interval differs from the wave's");
            in.expect(entry.timer >= 0 && entry.timer <= entry.interval, "release timer out of range");
        }
        waveQueue.push_back(entry);
    }
    // The cells are read before the entities and put in place after them: rebuilding a walking
    // creep counts it into its cell.
    std::vector<MapCell> cells(static_cast<size_t>(numLines * GridMap::ROWS * GridMap::COLS));
    for (MapCell& cell : cells) {
        if (!in.ok()) {
            break;
        }
        cell.value = in.intIn(-2, 1, "cell value");
        cell.dir.row = in.intIn(-1, 1, "cell direction");
        cell.dir.col = in.intIn(-1, 1, "cell direction");
        cell.count = in.intIn(0, static_cast<int32_t>(1u << 16), "creeps in a cell");
    }
    if (!in.ok()) {
        clearGame();
        return;
    }
    for (int line = 0; line < numLines; ++line) {
        maps[line] = GameConfig::createMap(line);
    }
    entityManager->restore(in, maps, rewardCallback, escapeCallback);
    if (in.ok()) {
        size_t next = 0;
        for (int line = 0; line < numLines; ++line) {
            for (int row = 0; row < GridMap::ROWS; ++row) {
                for (int col = 0; col < GridMap::COLS; ++col) {
                    maps[line][row][col] = cells[next++];
                }
            }
        }
        checkRestoredMaps(in);
    }
    if (!in.ok()) {
        clearGame();
        return;
    }
    drawWall(mode);
}

void Board::clearGame() {
    entityManager->removeAllEntity();
    waveQueue.clear();
    level = 0;
    mode = 0;
    numLines = 1;
    GameConfig::freeMap(maps[0]);
    GameConfig::freeMap(maps[1]);
    maps[0] = nullptr;
    maps[1] = nullptr;
    GameConfig::getInstance()->initWaves(0);
    drawWall(0);
}

bool Board::checkRestoredMaps(eng::ByteReader& in) const {
    // What the entities say the maps must hold: tower footprints closed, creeps counted.
    std::vector<int> towerCells(GridMap::ROWS * GridMap::COLS, 0);
    std::vector<int> creepCounts(static_cast<size_t>(numLines * GridMap::ROWS * GridMap::COLS), 0);
    std::vector<PointInt> creepCells[2];
    const int slots = static_cast<int>(entityManager->getSlotCount());
    for (int id = 0; id < slots; ++id) {
        const Entity* entity = entityManager->getEntity(id);
        if (entity == nullptr) {
            continue;
        }
        if (auto* tower = entity->getComponent<TowerComponent>()) {
            for (int r = tower->getRow(); r <= tower->getRow() + 1; ++r) {
                for (int c = tower->getCol(); c <= tower->getCol() + 1; ++c) {
                    towerCells[static_cast<size_t>(r * GridMap::COLS + c)] += 1;
                }
            }
        }
        if (auto* move = entity->getComponent<MoveComponent>()) {
            const int line = move->getType();
            if (!in.expect(line >= 0 && line < numLines && move->getMap() == maps[line],
                           "walking creep on a line not in play")) {
                return false;
            }
            PointInt p = move->getPos();
            creepCounts[static_cast<size_t>((line * GridMap::ROWS + p.row) * GridMap::COLS + p.col)] += 1;
            creepCells[line].push_back(p);
        }
    }
    for (int line = 0; line < numLines; ++line) {
        MapCell** fresh = GameConfig::createMap(line);
        for (int row = 0; row < GridMap::ROWS && in.ok(); ++row) {
            for (int col = 0; col < GridMap::COLS && in.ok(); ++col) {
                const MapCell& cell = maps[line][row][col];
                const bool wall = fresh[row][col].value == -2;
                const int towers = towerCells[static_cast<size_t>(row * GridMap::COLS + col)];
                in.expect((cell.value == -2) == wall, "walls differ from the mode's");
                in.expect(towers <= 1, "two towers on one cell");
                in.expect((cell.value == -1) == (towers == 1), "tower cells differ from the towers");
                in.expect(
                    cell.count ==
                        creepCounts[static_cast<size_t>((line * GridMap::ROWS + row) * GridMap::COLS + col)],
                    "creep counts differ from the creeps");
            }
        }
        GameConfig::freeMap(fresh);
        for (const PointInt& cell : creepCells[line]) {
            checkRoute(in, line, cell);
        }
        for (const PointInt& cell : GridMap::entryCells(line)) {
            checkRoute(in, line, cell);
        }
    }
    return in.ok();
}

bool Board::checkRoute(eng::ByteReader& in, int line, PointInt start) const {
    // A creep walks dir from cell to cell until a cell without one; that cell must be an exit and
    // every cell on the way open, or the creep would walk through a wall or stop in the maze.
    MapCell** map = maps[line];
    const std::vector<PointInt> exits = GridMap::exitCells(line);
    PointInt p = start;
    for (int steps = 0; steps <= GridMap::ROWS * GridMap::COLS; ++steps) {
        if (!in.expect(p.row >= 0 && p.row < GridMap::ROWS && p.col >= 0 && p.col < GridMap::COLS,
                       "a route leaves the grid")) {
            return false;
        }
        const MapCell& cell = map[p.row][p.col];
        if (!in.expect(cell.value >= 0, "a route through a wall or a tower")) {
            return false;
        }
        if (cell.dir == PointInt(0, 0)) {
            bool isExit = false;
            for (const PointInt& e : exits) {
                isExit = isExit || e == p;
            }
            return in.expect(isExit, "a route ends inside the maze");
        }
        p = p + cell.dir;
    }
    in.fail("a route that never reaches an exit");
    return false;
}
