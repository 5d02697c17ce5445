/*
 * Reads a script no larger than the builder's limit, then gives a new builder the caller's
 * vertices and look before loading, because the load works on whatever targets were set
 * beforehand. An unreadable file ends it before anything is created.
 */
#include "BuiltTrack.h"

#include "ToolArguments.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelVertices.h"

bool buildTrackScript(const std::string& path, BuiltTrack& out, std::string& error) {
    std::string script;
    if (!readInputFile(path, LevelBuilder::kMaxScriptBytes, script)) {
        error = "cannot read " + path;
        return false;
    }
    out.vertices = LevelVertices::create();
    LevelBuilder* builder = LevelBuilder::create();
    if (!out.vertices || !builder) {
        error = "cannot create the level builder";
        return false;
    }
    builder->setLevelVertices(out.vertices);
    builder->setLevelLookSettings(&out.look);
    builder->loadLevelForGamePlay(script);
    return true;
}
