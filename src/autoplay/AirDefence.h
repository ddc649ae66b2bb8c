#pragma once
// The built-in player's anti-air arithmetic. Flyers ignore the maze: each crosses the board in a
// straight line from its entry cell and is seen by a tower only along the stretch of that line
// within the tower's range, a few seconds at most. How many of a flying wave the towers kill
// follows from their damage per second times the time they have flyers in range (shared between
// the lines they cover), set against one flyer's health. Pure arithmetic on tower stats and board
// geometry, so the player's plans can be checked without playing.

#include <utility>
#include <vector>

#include "engine/Types.h"
#include "model/PointInt.h"

class AirDefence {
  public:
    // A tower that may shoot flyers: its type, level and centre in board pixels.
    struct Gun {
        int type = 0;
        int level = 0;
        eng::Vec2 at;
    };
    // The flyers of one wave: this many on every line, entering interval seconds apart.
    struct Flyers {
        int perLine = 0;
        double health = 0;
        double speed = 108;
        double interval = 0.8;
    };

    // One straight flight from a spawn point to the point the flyer escapes at.
    struct Flight {
        eng::Vec2 from;
        eng::Vec2 to;
    };

    // The flights of each line's entry cells (entries[line]); a flyer takes one of them at random.
    explicit AirDefence(const std::vector<std::vector<PointInt>>& entries);

    // Damage per second a tower of type and level deals to the flyers in its range; 0 for one
    // that cannot shoot them.
    static double airRate(int type, int level);
    // Seconds a flyer at speed spends within range of a tower at at on one flight.
    static double secondsInRange(const Flight& flight, const eng::Vec2& at, double range, double speed);
    // Seconds after its start a flyer at speed enters and leaves that range (equal when it never does).
    static std::pair<double, double> timesInRange(const Flight& flight, const eng::Vec2& at, double range,
                                                  double speed);

    // Chance that a flyer expected to take damage dies of it: one half at its health, one in
    // twenty at half of it, nineteen in twenty at double (1 for no health, 0 for no damage).
    static double killChance(double damage, double health);
    // Damage a flyer on each flight is expected to take (damage[line][flight]), health aside.
    std::vector<std::vector<double>> damage(const std::vector<Gun>& guns, const Flyers& flyers) const;
    // Flyers of each line the guns are expected to kill.
    std::vector<double> kills(const std::vector<Gun>& guns, const Flyers& flyers) const;
    // Flyers of the wave expected to get through, all lines together.
    double escapes(const std::vector<Gun>& guns, const Flyers& flyers) const;

    const std::vector<std::vector<Flight>>& flights() const { return lines; }

  private:
    std::vector<std::vector<Flight>> lines;
};
