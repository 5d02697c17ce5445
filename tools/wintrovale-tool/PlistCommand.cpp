/*
 * Prints a property-list file as JSON. Checking that the file exists first lets a wrong path and a
 * file without a dictionary give different errors.
 */
#include <cstdio>

#include "JsonWriter.h"
#include "ToolCommands.h"
#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "game/data/CorvaneDictionaryMaker.h"

int runPlistCommand(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1) return fail("usage: wintrovale-tool plist FILE");
    const std::string& path = arguments[0];
    if (!engine::FileUtils::getInstance()->isFileExist(engine::FileUtils::absoluteFromWorkingFolder(path)))
        return fail("cannot read " + path);
    CorvaneDictionaryMaker maker;
    engine::Dictionary* dictionary =
        maker.dictionaryWithContentsOfFile(engine::FileUtils::absoluteFromWorkingFolder(path));
    if (!dictionary) return fail(path + " holds no property-list dictionary");
    const std::string json = JsonWriter::value(dictionary);
    // The JSON is a separate string by now, so it outlives the dictionary released here.
    dictionary->release();
    std::printf("%s\n", json.c_str());
    return 0;
}
