// assets-sheet OUT.png: every generated image and frame on one labelled page, for reviewing the
// artwork at a glance. It draws the assets afresh with the generator the build runs.
#include <cstdio>
#include <string>

#include "AssetGenerator.h"
#include "ContactSheet.h"
#include "Image.h"
#include "JsonWriter.h"
#include "OutputFolder.h"
#include "SourceFonts.h"
#include "ToolCommands.h"
#include "engine/base/FileUtils.h"

int runAssetsSheetCommand(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1 || arguments[0].empty() || arguments[0][0] == '-') {
        return fail("usage: assets-sheet OUT.png");
    }
    const auto missing = assetgen::SourceFonts::missingSources();
    if (!missing.empty()) return fail("missing source font " + missing.front());

    const assetgen::AssetGenerator generator;
    assetgen::OutputFolder rendered("");
    if (!generator.generate(rendered)) return fail("the artwork could not be drawn");
    const assetgen::Image sheet = assetgen::renderContactSheet(generator, rendered.files());

    const std::string path = engine::FileUtils::absoluteFromWorkingFolder(arguments[0]);
    const size_t slash = path.rfind('/');
    assetgen::OutputFolder out(path.substr(0, slash));
    out.add(path.substr(slash + 1), assetgen::encodePng(sheet));
    if (!out.commit()) return fail("cannot write " + arguments[0]);

    std::printf("{\"sheet\":%s,\"files\":%zu,\"width\":%d,\"height\":%d}\n", JsonWriter::quoted(path).c_str(),
                rendered.files().size(), sheet.width, sheet.height);
    return 0;
}
