// The document file's text: a header that names the document after the file being run, then the file
// times, the dataset object, the default dataset, the snap and grid settings and every page's block,
// between switching expression updates off and on again.
#include "data/PVdssObjC.h"
#include "model/PVgocC.h"
#include "model/pvs_finite_values.h"
#include "model/pvs_text_utils.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

bool isSaveMode(int32_t mode) {
    return mode >= PVgocC::ModeSaveE && mode <= PVgocC::ModeSaveAsTemplateE;
}

std::string setLine(const StringC& var, const char* name, const std::string& value) {
    return "\tset(" + var.str() + ", \"" + name + "\", " + value + ");\n";
}

// The snapshots written into document files: saves, and saves on closing a window or file.
bool writesFile(int32_t mode) {
    return (isSaveMode(mode) && mode != PVgocC::ModeSaveAsTemplateE) || mode == PVgocC::ModeWindowCloseE ||
           mode == PVgocC::ModeWindowDestroyedE || mode == PVgocC::ModeFileCloseE;
}

std::filesystem::path absoluteClean(const std::string& path) {
    std::error_code error;
    std::filesystem::path p = std::filesystem::absolute(path.empty() ? "." : path, error);
    return (error ? std::filesystem::path(path) : p).lexically_normal();
}

std::string real6(double v) {
    return pvs_script_real_text(v, "%f");
}

} // namespace

StringC PVobjC::HeaderText(const StringC& var) const {
    return StringC("// Plotview Object:\n") + setLine(var, "Path", "pvs_get_exec_path(what_file(0))") +
           setLine(var, "Name", "pvs_get_exec_file(what_file(0))");
}

// A saved document must find its datasets again from wherever it is opened: a dataset folder at or below
// the document's folder is written relative to the file being run, any other as the absolute folder.
std::string PVobjC::DatasetPathText(const StringC& var) const {
    const PVdssObjC* dss = pageOwner_->GetDatasetObject();
    if (!dss) return std::string();
    const std::filesystem::path data = absoluteClean(dss->DefaultDatasetPath().str());
    const std::filesystem::path folder = absoluteClean(path_.str());
    const std::filesystem::path relative = data.lexically_relative(folder);
    std::string value;
    if (!relative.empty() && *relative.begin() != "..") {
        value = "pvs_get_exec_path(what_file(0))";
        if (relative != ".") value += " + " + quoteZslString(StringC("/" + relative.generic_string())).str();
    } else {
        value = quoteZslString(StringC(data.generic_string())).str();
    }
    return "// Default Dataset Path\n" + setLine(var, "DefaultDatasetPath", value);
}

StringC PVobjC::BodyText(const StringC& var, const PVvalT& arg, bool& complete) {
    const int32_t mode = PVgocC::SnapshotMode(arg);
    // A file holds what the pages show: a document a script made or opened and saves before any window
    // drew it has its plots' ranges, marker places and text boxes laid out first, as a draw lays them
    // out, so that the file reads back to the same text.
    if (isSaveMode(mode) || writesFile(mode)) pageOwner_->LayOutPages();
    std::string text;
    if (isSaveMode(mode)) {
        const StringC now = formatIsoUtcNow();
        if (!now.IsEmpty()) {
            text += setLine(var, "FileModifiedDateAndTime", "\"" + now.str() + "\"");
            SetFileTime(PVvalT::InitString(now), false);
        }
        if (createdTime_ != -1)
            text +=
                setLine(var, "FileCreatedDateAndTime", "\"" + formatIsoUtcTime(createdTime_).str() + "\"");
    } else {
        text += "\tdecl dssId;\n";
    }
    text += "\tdssId = get(" + var.str() + ", \"DatasetServer\");\n";
    if (PVdssObjC* dss = pageOwner_->GetDatasetObject()) {
        PVvalT dssArg = PVvalT::InitString("dssId");
        dssArg.SetContext(arg.GetContext());
        PVvalT block;
        if (dss->Get("Snapshot", block, dssArg)) text += block.AsString().str();
    }
    if (writesFile(mode)) text += DatasetPathText(var);
    if (mode != PVgocC::ModeSaveAsTemplateE) {
        PVvalT dataset;
        pageOwner_->Get("DefaultDataset", dataset);
        text +=
            "// Default Dataset\n" + setLine(var, "DefaultDataset", quoteZslString(dataset.AsString()).str());
    }
    text += "// Snap/Grid Defaults \n" + setLine(var, "GridType", std::to_string(gridType_));
    text += setLine(var, "GridOn", std::to_string(gridOn_));
    text += setLine(var, "DotGridColor", std::to_string(dotGridColor_));
    text += setLine(var, "LineGridColor", std::to_string(lineGridColor_));
    text += setLine(var, "SnapDistanceX", real6(snapDistanceX_));
    text += setLine(var, "SnapDistanceY", real6(snapDistanceY_));
    text += setLine(var, "SnapGridPerDisplayGridX", std::to_string(snapGridPerDisplayGridX_));
    text += setLine(var, "SnapGridPerDisplayGridY", std::to_string(snapGridPerDisplayGridY_));
    text += setLine(var, "SnapEnabled", std::to_string(snapEnabled_));
    text += setLine(var, "SnapAutoSetXY", std::to_string(snapAutoSetXY_));
    if (!isSaveMode(mode)) text += "decl pageId;\n";
    text += setLine(var, "EnableExpressionUpdates", "FALSE");

    PVvalT pageArg(arg);
    pageArg.SetString("pageId");
    pageArg.SetContext(arg.GetContext());
    bool first = true;
    for (PVpageC* page : PagesInWindowOrder()) {
        const char* asked = "Snapshot";
        if (first) {
            text += "pageId = get(" + var.str() + ", \"CurrentPage\");\n";
            text += "if (pageId == NULL) pageId = get_first(" + var.str() + ", \"Page\");\n";
            text += "if (pageId == NULL) pageId = get_new(" + var.str() + ", \"Page\");\n";
            if (mode == PVgocC::ModeSaveAsTemplateE) asked = "KidSnapshot";
        } else {
            text += "pageId = get_new(" + var.str() + ", \"Page\");\n";
        }
        first = false;
        PVvalT block;
        if (page->Get(asked, block, pageArg))
            text += block.AsString().str();
        else
            complete = false;
    }
    text += setLine(var, "UpdateAllExpressions", "TRUE");
    text += setLine(var, "EnableExpressionUpdates", "TRUE");
    return StringC(text);
}
