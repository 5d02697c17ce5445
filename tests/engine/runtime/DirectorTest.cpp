/*
 * Drives a director frame by frame and checks which lifecycle events its scenes hear and what each
 * frame draws. JournalScene turns its lifecycle calls into strings in the fixture's journal, so a
 * test compares a whole sequence of events at once. SceneRecorder takes the renderer's place and
 * shows whether a cross-fade blends two pictures or falls back to one scene. A scene handed to
 * runWithScene or replaceScene comes on stage only with the next driver step, so the tests step
 * before they look. Frame counts rest on steps of 1/60 s.
 */
#include "engine/runtime/Director.h"

#include <algorithm>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/base/NotificationCenter.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/GLView.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/runtime/TransitionCrossFade.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

/// A scene that writes its lifecycle events, prefixed with its name, into a shared journal.
class JournalScene : public Scene {
public:
    // The journal is borrowed: note() writes through the pointer, so it must outlive the last
    // lifecycle call on this scene.
    bool init(const char* name, std::vector<std::string>* journal) {
        name_ = name;
        journal_ = journal;
        return Scene::init();
    }
    // Like the other hooks here, this notes the event before calling the base class, so the
    // scene's entry comes ahead of anything the base call sets off.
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
    void cleanup() override {
        note("cleanup");
        Scene::cleanup();
    }

private:
    // Uses journal_ unchecked, so init must have run before the first event. An entry reads like
    // "menu.enter".
    void note(const char* event) { journal_->push_back(name_ + "." + event); }

    std::string name_;
    std::vector<std::string>* journal_ = nullptr;
};

/// A renderer that notes the nodes it is handed and, when it has offscreen pictures, what a frame
/// draws offscreen and how it blends the pictures.
class SceneRecorder : public Renderer {
public:
    explicit SceneRecorder(bool hasOffscreenPictures) : hasOffscreenPictures_(hasOffscreenPictures) {}

    void beginNode(const Node& node) override { begun.push_back(&node); }
    void endNode(const Node&) override {}
    void drawQuads(const Quad*, size_t, const Texture2D*, BlendFunc) override {}
    // Returning false leaves root unvisited and tells the caller that there is no picture.
    // Otherwise root is visited with this same recorder, so nodes drawn offscreen show up in begun
    // as well.
    bool drawOffscreen(Node& root) override {
        if (!hasOffscreenPictures_) return false;
        offscreen.push_back(&root);
        root.visit(*this);
        return true;
    }
    // Keeps addresses, not copies, so an entry is good only while its nodes live. Unlike to, from
    // may be null.
    void drawOffscreenBlend(const Node* from, const Node& to, float weight) override {
        blends.push_back({from, &to, weight});
    }

    struct Blend {
        const Node* from;
        const Node* to;
        float weight;
    };
    // Called at the start of a frame by the tests' frame renderers, so that the lists describe the
    // latest frame and not the sum of several.
    void clear() {
        begun.clear();
        offscreen.clear();
        blends.clear();
    }

    // In visiting order, so front() is the first node that the frame handed over.
    std::vector<const Node*> begun;
    std::vector<const Node*> offscreen;
    std::vector<Blend> blends;

private:
    bool hasOffscreenPictures_;
};

}  // namespace

class DirectorTest : public EngineTest {
protected:
    // The scene is autoreleased, so a test that reads it after the director has dropped it must
    // retain it first.
    JournalScene* makeScene(const char* name) { return createAutoreleased<JournalScene>(name, &journal); }

    std::vector<std::string> journal;
};

TEST_F(DirectorTest, FirstSceneIsEnteredOnTheNextFrame) {
    JournalScene* menu = makeScene("menu");
    director()->runWithScene(menu);
    // runWithScene only queues the scene; no event may be heard before a frame runs.
    EXPECT_TRUE(journal.empty());
    driver.step();
    // Without a transition both entry events come in the same frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"menu.enter", "menu.enterFinished"}));
    EXPECT_EQ(director()->getRunningScene(), menu);
}

TEST_F(DirectorTest, CrossFadeOrdersTheEventsOfBothScenes) {
    JournalScene* menu = makeScene("menu");
    menu->retain();  // looked at after the director has let it go
    director()->runWithScene(menu);
    driver.step();
    // Drops the menu's own entry events, leaving only those of the swap to compare.
    journal.clear();

    // Headless: no frame renderer, so neither scene is drawn, yet the transition runs its course.
    JournalScene* race = makeScene("race");
    director()->replaceScene(TransitionCrossFade::create(0.15f, race));
    driver.step();
    // The fade's first frame starts the exit of one scene and enters the other. The closing
    // events, menu.exit and race.enterFinished, are held back until the fade ends.
    EXPECT_EQ(journal, (std::vector<std::string>{"menu.exitStart", "race.enter"}));
    EXPECT_FALSE(director()->getTouchDispatcher()->isDispatchEvents()) << "no taps reach either scene mid-fade";

    // The fade starts counting on the frame after it came on stage; 0.15 s at 1/60 s per frame ends
    // on its ninth frame.
    driver.advance(8);
    // Eight frames make 8/60 = 0.133 s, short of 0.15 s, so nothing may have been added yet. The
    // ninth brings the sum to 0.15 s.
    EXPECT_EQ(journal.size(), 2u);
    driver.step();
    // The old scene is off stage and cleaned up before the new one hears that its entry is
    // finished.
    EXPECT_EQ(journal, (std::vector<std::string>{"menu.exitStart", "race.enter", "menu.exit", "menu.cleanup",
                                                 "race.enterFinished"}));
    EXPECT_EQ(director()->getRunningScene(), race);
    EXPECT_TRUE(director()->getTouchDispatcher()->isDispatchEvents());
    EXPECT_TRUE(race->isRunning());
    EXPECT_FALSE(menu->isRunning());
    menu->release();
}

TEST_F(DirectorTest, CrossFadeWeightGrowsLinearlyOverItsDuration) {
    director()->runWithScene(makeScene("menu"));
    driver.step();
    auto* fade = TransitionCrossFade::create(1.0f, makeScene("race"));
    // Holds the fade beyond its time on stage, so that its address cannot be reused before the
    // last comparison with the running scene.
    fade->retain();
    director()->replaceScene(fade);
    driver.step();
    struct Row {
        int frames;  // since the fade came on stage, at 1/60 s each
        float weight;
    };
    // The weight is the time passed over the duration: after 15 frames, 0.25 s of 1 s. Frame 59 is
    // the last with the fade on stage, since frame 60 completes it.
    const Row rows[] = {{0, 0.0f}, {15, 0.25f}, {30, 0.5f}, {45, 0.75f}, {59, 59.0f / 60}};
    int done = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frames);
        // The rows count from the start of the fade, so only the difference is run: 0, 15, 15, 15
        // and 14 frames.
        driver.advance(row.frames - done);
        done = row.frames;
        EXPECT_NEAR(fade->getInSceneWeight(), row.weight, 1e-4f);
        EXPECT_EQ(director()->getRunningScene(), fade);
    }
    driver.step();
    EXPECT_NE(director()->getRunningScene(), fade);
    fade->release();
}

TEST_F(DirectorTest, CrossFadeDrawsBothScenesOffscreenAndBlendsThem) {
    JournalScene* menu = makeScene("menu");
    director()->runWithScene(menu);
    driver.step();
    JournalScene* race = makeScene("race");
    auto* fade = TransitionCrossFade::create(1.0f, race);
    director()->replaceScene(fade);
    SceneRecorder recorder(true);
    // Installed before the fade's first step. The queued fade comes on stage and is drawn within
    // one step, so the first pass of the loop already finds two pictures.
    director()->setFrameRenderer([&](Scene* scene) {
        recorder.clear();
        scene->visit(recorder);
    });
    // One step and the 19 frames at the end of a pass make 20, so the checks fall on fade frames
    // 0, 20 and 40.
    for (int frame = 0; frame < 60; frame += 20) {
        SCOPED_TRACE(frame);
        driver.step();
        // The outgoing scene is drawn first, then the incoming one.
        EXPECT_EQ(recorder.offscreen, (std::vector<const Node*>{menu, race}));
        // An assertion, because the lines below index the first blend.
        ASSERT_EQ(recorder.blends.size(), 1u);
        EXPECT_EQ(recorder.blends[0].from, menu);
        EXPECT_EQ(recorder.blends[0].to, race);
        EXPECT_FLOAT_EQ(recorder.blends[0].weight, fade->getInSceneWeight());
        driver.advance(19);
    }
    // The loop leaves the fade at frame 59. The first of these frames ends it and the second draws
    // the new scene alone.
    driver.advance(2);
    ASSERT_EQ(director()->getRunningScene(), race);
    EXPECT_TRUE(recorder.offscreen.empty()) << "after the fade the scene is drawn straight into the frame";
    EXPECT_TRUE(recorder.blends.empty());
    EXPECT_EQ(recorder.begun.front(), race);
}

TEST_F(DirectorTest, WithoutOffscreenPicturesCrossFadeShowsTheSceneWithTheLargerShare) {
    JournalScene* menu = makeScene("menu");
    director()->runWithScene(menu);
    driver.step();
    JournalScene* race = makeScene("race");
    auto* fade = TransitionCrossFade::create(1.0f, race);
    director()->replaceScene(fade);
    SceneRecorder recorder(false);
    director()->setFrameRenderer([&](Scene* scene) {
        recorder.clear();
        scene->visit(recorder);
    });
    struct Row {
        int frames;  // since the fade came on stage
        const Node* shown;
    };
    // The rows lie on both sides of the halfway point: 25/60 = 0.42 still shows the menu, 35/60 =
    // 0.58 shows the race. Frame 30, where the shares are equal, is left out.
    const Row rows[] = {{0, menu}, {25, menu}, {35, race}, {59, race}};
    // The fade is still queued, so the first row must run 0 - (-1) = 1 frame to bring it on stage.
    int done = -1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frames);
        driver.advance(row.frames - done);
        done = row.frames;
        ASSERT_FALSE(recorder.begun.empty());
        EXPECT_EQ(recorder.begun.front(), row.shown);
        // The scene with the smaller share must not be visited at all, not even behind the other.
        EXPECT_EQ(std::count(recorder.begun.begin(), recorder.begun.end(), row.shown == menu ? race : menu), 0);
    }
}

TEST_F(DirectorTest, ReplacingATransitionMidwayTakesBothOfItsScenesOffStage) {
    JournalScene* menu = makeScene("menu");
    director()->runWithScene(menu);
    driver.step();
    JournalScene* race = makeScene("race");
    race->retain();  // looked at after the director has let it go
    director()->replaceScene(TransitionCrossFade::create(0.5f, race));
    driver.step();
    journal.clear();

    JournalScene* other = makeScene("other");
    director()->replaceScene(other);
    driver.step();
    // The menu heard exitStart when the fade began, so it only exits here. The race never hears
    // enterFinished, because its entry was cut short, but still gets a full exit. Both are gone
    // before the new scene enters.
    EXPECT_EQ(journal, (std::vector<std::string>{"menu.exit", "menu.cleanup", "race.exitStart", "race.exit",
                                                 "race.cleanup", "other.enter", "other.enterFinished"}));
    EXPECT_FALSE(race->isRunning());
    // The fade had switched touches off, so leaving it early must switch them on again.
    EXPECT_TRUE(director()->getTouchDispatcher()->isDispatchEvents());
    driver.advance(60);  // the abandoned fade must not finish later and bring its scene back
    // Sixty frames are 1 s, twice the 0.5 s the fade would have taken.
    EXPECT_EQ(director()->getRunningScene(), other);
    race->release();
}

TEST_F(DirectorTest, SizesFollowTheViewAndTheContentScale) {
    EXPECT_EQ(director()->getWinSize(), Size(1280, 720)) << "headless default";
    GLView view(Size(1280, 720));
    director()->setOpenGLView(&view);
    // Two pixels to a point: 1280 x 720 pixels become 640 x 360 points.
    director()->setContentScaleFactor(2);
    EXPECT_EQ(director()->getWinSize(), Size(640, 360));
    EXPECT_EQ(director()->getVisibleSize(), Size(640, 360));
    EXPECT_EQ(director()->getWinSizeInPixels(), Size(1280, 720));
    EXPECT_EQ(director()->getVisibleOrigin(), Vec2(0, 0));
    // The view lives on the stack, so the director has to let go of it before the test returns.
    director()->setOpenGLView(nullptr);
}

TEST_F(DirectorTest, ANewFrameSizeResizesTheWindowSizedNodesAndTellsTheScreensOnce) {
    GLView view(Size(1280, 720));
    director()->setOpenGLView(&view);
    director()->setContentScaleFactor(2);
    Scene* running = makeScene("running");
    Layer* layer = Layer::create();
    Menu* menu = Menu::create();
    Layer* panel = Layer::create();
    panel->setContentSize(Size(230, 120));
    Node* plain = Node::create();
    // This is exactly the window's size in points, which shows that a matching size alone does not
    // make a plain node follow the window.
    plain->setContentSize(Size(640, 360));
    layer->addChild(menu);
    layer->addChild(panel);
    running->addChild(layer);
    running->addChild(plain);
    director()->runWithScene(running);
    driver.step();
    // A scene waiting in a cross-fade is resized too, so it shows at the new size when it comes in.
    Scene* incoming = makeScene("incoming");
    Layer* incomingLayer = Layer::create();
    incoming->addChild(incomingLayer);
    // No frame runs after the next step, so the fade stays on stage with both scenes during all
    // the resizes below.
    director()->replaceScene(TransitionCrossFade::create(0.5f, incoming));
    driver.step();

    int posts = 0;
    // Serves only as the key under which the callback is added and later removed.
    Ref* observer = Node::create();
    NotificationCenter::getInstance()->addObserver(
        observer, [&](Ref*) { ++posts; }, kEventVisibleSizeChanged);
    // The order of the rows matters, as each starts from the size the one before left. Points are
    // pixels halved, 2200 x 900 giving 1100 x 450, and a row that changes nothing keeps the
    // earlier points.
    const struct {
        Size pixels;
        Size points;
        int posts;
    } rows[] = {
        {{2200, 900}, {1100, 450}, 1},
        {{2200, 900}, {1100, 450}, 0},  // the same size again: nothing to lay out
        {{0, 900}, {1100, 450}, 0},     // no surface: ignored
        {{800, 1400}, {400, 700}, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.pixels.width) + " x " + std::to_string(row.pixels.height));
        // The posts column counts the notifications of one call, not a running total.
        posts = 0;
        director()->setFrameSize(row.pixels);
        EXPECT_EQ(director()->getVisibleSize(), row.points);
        EXPECT_EQ(posts, row.posts);
        for (Node* node : {static_cast<Node*>(running), static_cast<Node*>(layer), static_cast<Node*>(menu),
                           static_cast<Node*>(incoming), static_cast<Node*>(incomingLayer)}) {
            EXPECT_EQ(node->getContentSize(), row.points);
        }
        EXPECT_EQ(panel->getContentSize(), Size(230, 120)) << "a layer of its own size keeps it";
        EXPECT_EQ(plain->getContentSize(), Size(640, 360)) << "only scenes and layers span the window";
    }
    // The callback refers to the local counter, so it must be gone before the test returns.
    NotificationCenter::getInstance()->removeAllObservers(observer);
    director()->setOpenGLView(nullptr);
    posts = 0;
    director()->setFrameSize(Size(100, 100));
    // The headless default is back, and it is not divided by the scale factor of 2 set above.
    EXPECT_EQ(director()->getWinSize(), Size(1280, 720)) << "without a view there is nothing to resize";
}

TEST_F(DirectorTest, SettingsKeepOnlySensibleValues) {
    director()->setProjectionPlanes(100, 17050);
    // The pair is refused as a whole: the far plane of 10 is not taken over either.
    director()->setProjectionPlanes(-1, 10);  // ignored: the near plane must lie in front of the eye
    EXPECT_EQ(director()->getZNear(), 100);
    EXPECT_EQ(director()->getZFar(), 17050);
    director()->setAnimationInterval(1.0 / 60);
    // Zero is dropped and the earlier interval stays in force.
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
    // The first of the three frames counts too, because the queued scene is on stage before the
    // renderer is called.
    director()->setFrameRenderer([&](Scene* scene) {
        EXPECT_EQ(scene, menu);
        ++frames;
    });
    driver.advance(3);
    EXPECT_EQ(frames, 3);
}
