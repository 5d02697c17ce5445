// The finish-line scoreboard: a framed board on a post beside the finish straight whose lines come
// from "scoreBoard.plist", and the results the racers write into it as they finish.
#include <cstdio>

#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/Sprite.h"
#include "game/selection/RaceSelection.h"
#include "game/track/LevelStaticObjects.h"

namespace {

constexpr engine::Color4B kBoardTop{55, 55, 55, 255};
constexpr engine::Color4B kBoardBottom{15, 15, 15, 255};
constexpr engine::Color4B kFrameTop{255, 255, 255, 255};
constexpr engine::Color4B kFrameBottom{155, 155, 155, 255};
// The board is drawn this much larger than the post's scale.
constexpr float kBoardExtraScale = 1.5f;
// Offsets from the finish point handed to the builder. The ones named PerScale are multiplied by
// the plist scale alone, without kBoardExtraScale.
constexpr float kBoardAbove = 1200.0f;
constexpr float kBoardLeftPerScale = 125.0f;
constexpr float kBoardLeftFixed = 100.0f;
constexpr float kBoardDepthAbove = 35.0f;
constexpr int kBoardZOrderAbove = 35;
constexpr float kFrameBorder = 10.0f;
constexpr float kFrameDepthBehindBoard = 10.0f;
constexpr int kFrameZOrderAbove = 25;
constexpr float kFrameLeftPerScale = 5.0f;
constexpr float kFrameDownPerScale = 7.5f;
constexpr float kPostRight = 1000.0f;
constexpr float kPostBelow = 500.0f;
constexpr float kPostDepthBehind = 20.0f;
constexpr float kCameraTargetBelow = 2500.0f;
// Text lines: drawn at a 32-point font and scaled to their size in units of 40.
constexpr const char* kLineFont = "Arial";
// A line of fontSize 40 is drawn at exactly the board's scale, and one of 20 at half of it.
constexpr float kLineFontPoints = 32.0f;
constexpr float kFontSizeUnit = 40.0f;
constexpr float kLinesBelow = 1800.0f;
constexpr float kLineDepthAbove = 135.0f;
constexpr int kLineZOrderAbove = 40;

}  // namespace

std::string LevelStaticObjects::scoreBoardTitle(const std::string& terrainName, unsigned trackIndex) {
    char title[160];
    // The track index counts from 0 and is shown from 1, so index 0 on "Canterbury" gives
    // "Canterbury 1 Race Times". A longer name is cut so that the title fits 159 characters.
    std::snprintf(title, sizeof title, "%s %d %s", terrainName.c_str(), static_cast<int>(trackIndex + 1), "Race Times");
    return title;
}

std::string LevelStaticObjects::formatScoreTime(float time) {
    // Even the largest float fits: sign, 39 digits, point and two decimals make 43 characters. A
    // time of 83.456 becomes "83.46".
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(time));
    return text;
}

void LevelStaticObjects::addFinishLineScoreBoardAtWorldcoord(const CorvanePoint& point) {
    engine::Node* level = levelLayer();
    // The board is built once per object; a second call changes nothing.
    if (!level || scoreBoardBuilt) return;
    // Kept in a member because setPlaceScore looks up its line indices long after the build.
    scoreBoardSettings = ScoreBoardSettings::fromDictionary(scoreBoardConfiguration.get());
    const ScoreBoardSettings& settings = scoreBoardSettings;
    if (!settings.enabled) return;
    // Set only for an enabled board. While it is false, updateScoreBoard drops the results it is
    // given.
    scoreBoardBuilt = true;

    // The extra is added, not multiplied: a plist scale of 2 gives 3.5, and a scale of 0 still
    // gives 1.5.
    const float boardScaleX = settings.scale_x + kBoardExtraScale;
    const float boardScaleY = settings.scale_y + kBoardExtraScale;
    // With scale_x 2 the left edge lies 2 * 125 + 100 = 350 units left of the finish point.
    const float boardX = point.x - settings.scale_x * kBoardLeftPerScale - kBoardLeftFixed;
    const float boardY = point.y + kBoardAbove;
    const float boardDepth = point.z + kBoardDepthAbove;

    scoreBoard = engine::LayerGradient::create(kBoardTop, kBoardBottom);
    if (scoreBoard) {
        scoreBoard->setAnchorPoint({0, 0});
        scoreBoard->setContentSize({settings.signDisplayRect_width, settings.signDisplayRect_height});
        scoreBoard->setScaleX(boardScaleX);
        scoreBoard->setScaleY(boardScaleY);
        scoreBoard->setVertexZ(boardDepth);
        scoreBoard->setPosition(boardX, boardY);
        level->addChild(scoreBoard, static_cast<int>(point.z) + kBoardZOrderAbove);
    }
    scoreBoardFrame = engine::LayerGradient::create(kFrameTop, kFrameBottom);
    if (scoreBoardFrame) {
        scoreBoardFrame->setAnchorPoint({0, 0});
        // The border is in unscaled units and grows with the board: at a plist scale of 2, 10
        // becomes 35. The shift of 10 left and 15 down then makes the frame show on all four
        // sides.
        scoreBoardFrame->setContentSize(
            {settings.signDisplayRect_width + kFrameBorder, settings.signDisplayRect_height + kFrameBorder});
        scoreBoardFrame->setScaleX(boardScaleX);
        scoreBoardFrame->setScaleY(boardScaleY);
        scoreBoardFrame->setVertexZ(boardDepth - kFrameDepthBehindBoard);
        scoreBoardFrame->setPosition(boardX - settings.scale_x * kFrameLeftPerScale,
                                     boardY - settings.scale_y * kFrameDownPerScale);
        // Frame, board and text get z-orders 25, 35 and 40 above the point's depth, and their
        // vertex depths rise in the same order. Keep both in step when moving one of them, so that
        // the frame stays behind and the text in front.
        level->addChild(scoreBoardFrame, static_cast<int>(point.z) + kFrameZOrderAbove);
    }
    // Stays 0 when the post sprite is missing, which puts the camera target 2500 below the finish
    // point.
    float postHeight = 0;
    scoreBoardPost = sheetSprite("scoreBoardPost.png", "scoreboard post");
    if (scoreBoardPost) {
        scoreBoardPost->setAnchorPoint({0.5f, 0});
        scoreBoardPost->setScaleX(settings.scale_x);
        scoreBoardPost->setScaleY(settings.scale_y);
        scoreBoardPost->setPosition(point.x + kPostRight, point.y - kPostBelow);
        scoreBoardPost->setVertexZ(point.z - kPostDepthBehind);
        level->addChild(scoreBoardPost, static_cast<int>(point.z - kPostDepthBehind));
        postHeight = scoreBoardPost->getContentSize().height;
    }
    // Half the post's drawn height above the point, less 2500. A post 400 high at scale_y 2 gives
    // 400 - 2500, so 2100 below point.y.
    scoreBoardCameraTarget = {point.x, point.y + settings.scale_y * postHeight * 0.5f - kCameraTargetBelow, point.z};

    scoreBoardLineCount = static_cast<unsigned>(settings.lines.size());
    for (const ScoreBoardSettings::Line& line : settings.lines) {
        engine::LabelTTF* label = engine::LabelTTF::create(line.text, kLineFont, kLineFontPoints);
        if (label) {
            // Size and board scale combine: fontSize 20 on a board scaled 3.5 gives 3.5 * 20 / 40
            // = 1.75.
            label->setScaleX(boardScaleX * line.fontSize / kFontSizeUnit);
            label->setScaleY(boardScaleY * line.fontSize / kFontSizeUnit);
            label->setAnchorPoint({line.anchorX, line.anchorY});
            // Line positions are scaled like the board but start 1800 below its corner. As that
            // corner is 1200 above the finish point, a line with y 0 sits 600 below the point.
            label->setPosition(line.x * boardScaleX + boardX, line.y * boardScaleY + boardY - kLinesBelow);
            label->setColor({line.red, line.green, line.blue});
            label->setVertexZ(point.z + kLineDepthAbove);
            level->addChild(label, static_cast<int>(point.z) + kLineZOrderAbove);
        }
        // Added even when the label could not be made, so that a label's position here equals its
        // line's index in the settings.
        scoreBoardLabels.emplace_back(label);
    }
    setLineText(0, scoreBoardTitle(RaceSelection::getTerrainName(), RaceSelection::getLevelNumber()));
}

void LevelStaticObjects::setLineText(int line, const std::string& text) {
    // Callers pass indices unchecked: kNoLine is -1 and ends here, so a place without a line shows
    // nothing.
    if (line < 0 || static_cast<size_t>(line) >= scoreBoardLabels.size()) return;
    if (engine::LabelTTF* label = scoreBoardLabels[static_cast<size_t>(line)].get()) label->setString(text);
}

// In line order, with null for a label that could not be made. The pointers are borrowed;
// scoreBoardLabels keeps the references.
std::vector<engine::LabelTTF*> LevelStaticObjects::getScoreBoardLabels() const {
    std::vector<engine::LabelTTF*> labels;
    labels.reserve(scoreBoardLabels.size());
    for (const engine::RefPtr<engine::LabelTTF>& label : scoreBoardLabels) labels.push_back(label.get());
    return labels;
}

void LevelStaticObjects::updateScoreBoard(float time, const std::string& name) {
    if (!scoreBoardBuilt) return;
    // Places follow the finishing order; everyone after the second shares the third line.
    const unsigned place = resultCount < 2 ? resultCount : 2;
    // Counts past three, so the count is the number of results received while place stays at 2.
    // Results one to four go to places 0, 1, 2 and 2, the fourth replacing the third.
    ++resultCount;
    // getPlaceName reads this copy, not the label, so the name is known even when the place has no
    // name line.
    placeNames[place] = engine::String::create(name);
    switch (place) {
        case 0: setFirstPlaceScore(time, name); break;
        case 1: setSecondPlaceScore(time, name); break;
        default: setThirdPlaceScore(time, name); break;
    }
}

void LevelStaticObjects::setPlaceScore(int place, float time, const std::string& name) {
    if (place < 0 || place >= ScoreBoardSettings::kPlaces) return;
    // Stored before the lines are written and whether or not they exist, so getPlaceTime answers
    // for a place whose text is not shown. The name is not stored here; updateScoreBoard does
    // that.
    placeTimes[place] = time;
    setLineText(scoreBoardSettings.scoreLineIndex[place], formatScoreTime(time));
    setLineText(scoreBoardSettings.nameLineIndex[place], name);
}

std::string LevelStaticObjects::getPlaceName(int place) const {
    // A place outside 0 to 2 and a place nobody has taken yet both give an empty string.
    if (place < 0 || place >= ScoreBoardSettings::kPlaces || !placeNames[place]) return std::string();
    return placeNames[place]->getString();
}

float LevelStaticObjects::getPlaceTime(int place) const {
    if (place < 0 || place >= ScoreBoardSettings::kPlaces) return kNoResultTime;
    return placeTimes[place];
}
