#include "engine/runtime/Director.h"

#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/runtime/GLView.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/runtime/TransitionScene.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

/// A scene that writes its lifecycle events, prefixed with its name, into a shared journal.
class JournalScene : public Scene {
public:
    bool init(const char* name, std::vector<std::string>* journal) {
        name_ = name;
        journal_ = journal;
        return Scene::init();
    }
    void onEnter() override {
        note("enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("enterFinished");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("exitStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Scene::onExit();
    }

private:
    void note(const char* event) { journal_->push_back(name_ + "." + event); }

    std::string name_;
    std::vector<std::string>* journal_ = nullptr;
};

}  // namespace

class DirectorTest : public EngineTest {
protected:
    JournalScene* makeScene(const char* name) { return createAutoreleased<JournalScene>(name, &journal); }

    std::vector<std::string> journal;
};

TEST_F(DirectorTest, FirstSceneIsEnteredOnTheNextFrame) {
    JournalScene* menu = makeScene("menu");
    director()->runWithScene(menu);
    EXPECT_TRUE(journal.empty());
    driver.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"menu.enter", "menu.enterFinished"}));
    EXPECT_EQ(director()->getRunningScene(), menu);
}

TEST_F(DirectorTest, CrossFadeOrdersTheEventsOfBothScenes) {
    JournalScene* menu = makeScene("menu");
    menu->retain();  // looked at after the director has let it go
    director()->runWithScene(menu);
    driver.step();
    journal.clear();

    JournalScene* race = makeScene("race");
    director()->replaceScene(TransitionFade::create(0.15f, race));
    driver.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"menu.exitStart", "race.enter"}));
    EXPECT_FALSE(director()->getTouchDispatcher()->isDispatchEvents()) << "no taps reach either scene mid-fade";

    // The fade starts counting on the frame after it came on stage; 0.15 s at 1/60 s per frame ends
    // on its ninth frame.
    driver.advance(8);
    EXPECT_EQ(journal.size(), 2u);
    driver.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"menu.exitStart", "race.enter", "menu.exit", "race.enterFinished"}));
    EXPECT_EQ(director()->getRunningScene(), race);
    EXPECT_TRUE(director()->getTouchDispatcher()->isDispatchEvents());
    EXPECT_TRUE(race->isRunning());
    EXPECT_FALSE(menu->isRunning());
    menu->release();
}

TEST_F(DirectorTest, FadeShowsTheOldSceneFirstThenTheNewOne) {
    director()->runWithScene(makeScene("menu"));
    driver.step();
    auto* fade = TransitionFade::create(1.0f, makeScene("race"));
    fade->retain();
    director()->replaceScene(fade);
    driver.step();
    driver.advance(15);  // a quarter of the way
    EXPECT_NEAR(fade->getOverlayOpacity(), 128, 5);
    driver.advance(15);  // halfway: fully covered
    EXPECT_NEAR(fade->getOverlayOpacity(), 255, 5);
    driver.advance(30);
    EXPECT_NEAR(fade->getOverlayOpacity(), 0, 5);
    fade->release();
}

TEST_F(DirectorTest, ReplacingATransitionMidwayTakesBothOfItsScenesOffStage) {
    JournalScene* menu = makeScene("menu");
    director()->runWithScene(menu);
    driver.step();
    JournalScene* race = makeScene("race");
    race->retain();  // looked at after the director has let it go
    director()->replaceScene(TransitionFade::create(0.5f, race));
    driver.step();
    journal.clear();

    JournalScene* other = makeScene("other");
    director()->replaceScene(other);
    driver.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"menu.exit", "race.exitStart", "race.exit", "other.enter",
                                                 "other.enterFinished"}));
    EXPECT_FALSE(race->isRunning());
    EXPECT_TRUE(director()->getTouchDispatcher()->isDispatchEvents());
    driver.advance(60);  // the abandoned fade must not finish later and bring its scene back
    EXPECT_EQ(director()->getRunningScene(), other);
    race->release();
}

TEST_F(DirectorTest, SizesFollowTheViewAndTheContentScale) {
    EXPECT_EQ(director()->getWinSize(), Size(1280, 720)) << "headless default";
    GLView view(Size(1280, 720));
    director()->setOpenGLView(&view);
    director()->setContentScaleFactor(2);
    EXPECT_EQ(director()->getWinSize(), Size(640, 360));
    EXPECT_EQ(director()->getVisibleSize(), Size(640, 360));
    EXPECT_EQ(director()->getWinSizeInPixels(), Size(1280, 720));
    EXPECT_EQ(director()->getVisibleOrigin(), Vec2(0, 0));
    director()->setOpenGLView(nullptr);
}

TEST_F(DirectorTest, SettingsKeepOnlySensibleValues) {
    director()->setProjectionPlanes(100, 17050);
    director()->setProjectionPlanes(-1, 10);  // ignored: the near plane must lie in front of the eye
    EXPECT_EQ(director()->getZNear(), 100);
    EXPECT_EQ(director()->getZFar(), 17050);
    director()->setAnimationInterval(1.0 / 60);
    director()->setAnimationInterval(0);
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60);
    director()->setDepthTest(true);
    director()->setAlphaBlending(false);
    EXPECT_TRUE(director()->isDepthTestEnabled());
    EXPECT_FALSE(director()->isAlphaBlendingEnabled());
}

TEST_F(DirectorTest, FrameRendererSeesTheRunningSceneEachFrame) {
    JournalScene* menu = makeScene("menu");
    director()->runWithScene(menu);
    int frames = 0;
    director()->setFrameRenderer([&](Scene* scene) {
        EXPECT_EQ(scene, menu);
        ++frames;
    });
    driver.advance(3);
    EXPECT_EQ(frames, 3);
}
