#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "RecordingAudioHost.h"
#include "TestFileSystem.h"
#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/String.h"
#include "game/audio/AndroidJavaEngine.h"
#include "game/audio/SimpleAudioEngine.h"
#include "game/data/CorvaneGameUtility.h"

/// A recording host for every sound and music method, a fresh sound engine and an empty writable
/// folder of its own, in which writeOptions puts an options file.
class AudioTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CorvaneAudioEngine::SimpleAudioEngine::end();
        CorvaneAudioEngine::android::resetMissingFileLog();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setWritablePath(dataDir.path());
        // No resource folders: a sound's name reaches the host as it is, whatever ran before.
        savedSearchPaths = files->getSearchPaths();
        files->setSearchPaths({});
    }
    void TearDown() override {
        CorvaneAudioEngine::SimpleAudioEngine::end();
        engine::FileUtils::getInstance()->setSearchPaths(savedSearchPaths);
        engine::FileUtils::getInstance()->setWritablePath("");
        EngineTest::TearDown();
    }

    /// "optionsConfig.plist" with exactly these string values.
    void writeOptions(const std::map<std::string, std::string>& values) {
        engine::Dictionary* options = engine::Dictionary::create();
        for (const auto& [key, value] : values) options->setObject(engine::String::create(value), key);
        ASSERT_TRUE(CorvaneGameUtility::saveDictionaryToFile(options, "optionsConfig.plist"));
    }

    TempDirectory dataDir;
    RecordingAudioHost host;
    std::vector<std::string> savedSearchPaths;
};
