#pragma once
// How a creep reports back to the game screen: the board's two callbacks, copied into every
// creep, and whether its escape has already been reported (so its death pays nothing).

#include <functional>
#include <utility>

#include "ecs/Component.h"

class EventComponent : public Component {
  public:
    static constexpr int TYPE = COMPONENT_EVENT;

    EventComponent(std::function<void(int)> killCallback, std::function<void()> escapeCallback)
        : Component(TYPE), killCallback(std::move(killCallback)), escapeCallback(std::move(escapeCallback)) {}

    bool getIsCall() const { return isCall; }
    void setIsCall(bool b) { isCall = b; }
    // Called with the wave's gold when the creep is killed; empty callbacks are ignored.
    const std::function<void(int)>& getKillCallback() const { return killCallback; }
    // Called when the creep leaves through an exit.
    const std::function<void()>& getEscapeCallback() const { return escapeCallback; }
    void callKill(int gold) const {
        if (killCallback) {
            killCallback(gold);
        }
    }
    void callEscape() const {
        if (escapeCallback) {
            escapeCallback();
        }
    }
    void save(eng::ByteWriter& out) const override;
    void restore(eng::ByteReader& in) override;

  private:
    bool isCall = false; // the escape has been reported
    std::function<void(int)> killCallback;
    std::function<void()> escapeCallback;
};
