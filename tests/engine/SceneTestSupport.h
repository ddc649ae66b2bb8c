#pragma once
// Shared pieces of the scene-graph, touch and menu tests: a director reset around every test, a
// running scene, and a node that writes what happens to it into a journal.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

namespace scenetest {

using Journal = std::vector<std::string>;

// A node that records its drawing, updates, life cycle and destruction as "name:event".
class JournalNode : public eng::Node {
  public:
    static JournalNode* create(const std::string& name, Journal* journal, bool* destroyed = nullptr) {
        auto* node = new JournalNode();
        node->setName(name);
        node->journal = journal;
        node->destroyed = destroyed;
        node->autorelease();
        return node;
    }
    ~JournalNode() override {
        if (destroyed != nullptr) {
            *destroyed = true;
        }
    }
    void draw(eng::Renderer&, const eng::AffineTransform&) override { note("draw"); }
    void update(float) override {
        note("update");
        if (onUpdate) {
            onUpdate();
        }
    }
    void onEnter() override {
        eng::Node::onEnter();
        note("enter");
        if (onEntered) {
            onEntered();
        }
    }
    void onEnterTransitionDidFinish() override {
        eng::Node::onEnterTransitionDidFinish();
        note("finish");
    }
    void onExit() override {
        note("exit");
        eng::Node::onExit();
    }
    std::function<void()> onUpdate;
    std::function<void()> onEntered;

  private:
    void note(const char* event) {
        if (journal != nullptr) {
            journal->push_back(getName() + ":" + event);
        }
    }
    Journal* journal = nullptr;
    bool* destroyed = nullptr;
};

// Every test starts and ends with an empty director on a 480 x 320 screen.
class SceneFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        director->reset();
        director->setScreen({480, 320}, 1);
    }
    void TearDown() override {
        director->reset();
        eng::AutoreleasePool::getInstance().clear();
    }

    // A new scene, made the running one by a frame.
    eng::Scene* runNewScene() {
        eng::Scene* scene = eng::Scene::create();
        director->runWithScene(scene);
        frame();
        return scene;
    }
    void frame(float dt = 1.0f / 30.0f) { director->drawFrame(dt); }

    eng::Director* director = eng::Director::getInstance();
    Journal journal; // outlives the scene: TearDown's reset still writes exits into it
};

// Entries of the journal that end with the given event, in order.
inline Journal eventsOf(const Journal& journal, const std::string& event) {
    Journal picked;
    for (const std::string& line : journal) {
        if (line.size() > event.size() &&
            line.compare(line.size() - event.size(), event.size(), event) == 0 &&
            line[line.size() - event.size() - 1] == ':') {
            picked.push_back(line.substr(0, line.size() - event.size() - 1));
        }
    }
    return picked;
}

} // namespace scenetest
