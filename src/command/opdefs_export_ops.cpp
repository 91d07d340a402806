#include "command/opdefs_export_ops.h"

#include "command/OpContextT.h"
#include "command/opdefs_event_window.h"
#include "command/opdefs_file_support.h"
#include "command/opdefs_page_output.h"
#include "command/pvs_file_chooser.h"
#include "plotdev/GPlot.h"
#include "sys/astr.h"
#include "system/PVsysC.h"
#include "system/pvs_user_messages.h"
#include "ui/UiApi.h"
#include "view/PVobjC.h"
#include "view/PVviewC.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Call-context codes of the two exports.
constexpr int32_t kExportSvgCommand = 224;
constexpr int32_t kExportEmfCommand = 229;
// The op context's flags value that makes its value the rectangle to export.
constexpr int32_t kRegionFlag = 1;

// Picture devices count 96 pixels to the inch.
constexpr double kPicturePixelsPerInch = 96.0;
double drawResolution() {
    return opdefs_draw_resolution();
}

OpContextT* contextOf(OpContextT** context) {
    return context ? *context : nullptr;
}

// Unselects and unhighlights what the context's container has selected, so that no highlight goes out.
void clearSelection(const PVctxEntryT& entry) {
    PVbaseC* container = entry.selectOwner ? entry.selectOwner : entry.contextObject;
    if (container) container->Set("UnselectAll", PVvalT());
}

struct PictureKindT {
    int deviceType;
    const char* title;
    const char* extension;
    const char* filter;
};

const PictureKindT kPictureKinds[] = {
    {GPLOT_SVG, "Export SVG", ".svg", "SVG Pictures (*.svg);;All Files (*)"},
    {GPLOT_EMF, "Export EMF", ".emf", "Enhanced Metafiles (*.emf);;All Files (*)"},
};

// The file the user names for the picture, proposed beside the document after its name and page; empty
// when cancelled.
std::string askPicturePath(PVobjC* document, const PVvalT& page, int deviceType) {
    const PictureKindT* kind = &kPictureKinds[0];
    for (const PictureKindT& k : kPictureKinds)
        if (k.deviceType == deviceType) kind = &k;
    std::string proposed = opdefs_document_directory(document).str();
    if (!proposed.empty() && proposed.back() != '/' && proposed.back() != '\\') proposed += '/';
    proposed += opdefs_document_has_file_name(document) ? opdefs_document_name(document).str() : "page";
    const PVbaseC* pageObject = page.IterPtr() ? page.IterPtr()->GetObject() : page.GetGo();
    const std::string pageName = pageObject ? astr_xol_get_valid_name(pageObject->Name().c_str(), '_') : "";
    if (!pageName.empty()) proposed += "_" + pageName;
    proposed += kind->extension;
    return pvs_choose_file(PvsFileChoiceE::SaveE, opdefs_tr(kind->title), QString::fromStdString(proposed),
                           opdefs_tr(kind->filter))
        .toStdString();
}

PVopResultE exportPage(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                       OpContextT** context, int deviceType, int32_t command) {
    PVwinBaseC* window = opdefs_event_window(mouse, action, key);
    if (!window) return PVopErrorE;
    PVctxEntryT* entry = opdefs_base_context_entry();
    if (!entry || !entry->MainView()) return PVopErrorE;
    clearSelection(*entry);
    PVvalT page;
    if (!document || !document->Get("CurrentPage", page)) return PVopErrorE;
    const OpContextT* op = contextOf(context);
    std::string path = op ? op->directory.str() + op->fileName.str() : std::string();
    // Run from its menu entry the export has no file yet: the user names one, or nothing is written.
    if (path.empty()) path = askPicturePath(document, page, deviceType);
    if (path.empty()) return PVopErrorE;
    GridOffScopeT grid(document);
    // A page no window has shown yet is laid out first, so that its box holds everything drawn.
    opdefs_layout_page(window, *entry);
    const PVrectT rect = op && op->flags == kRegionFlag && op->value.Type() == PVrectE
                             ? op->value.GetRect()
                             : opdefs_print_rect(window, *entry);
    // The picture is as large as the area is on paper, whatever the window's zoom.
    const double pixelsPerUnit = kPicturePixelsPerInch / drawResolution();
    GPlot* device = gplot_open(deviceType, path.c_str(), 0, 0, api_printdlg_printer(),
                               std::abs(double(rect.right) - rect.left) * pixelsPerUnit,
                               std::abs(double(rect.bottom) - rect.top) * pixelsPerUnit);
    if (!device) return PVopErrorE;
    opdefs_render_page(*entry, device, rect, command);
    // A file that could not be written at the end is not reported as written.
    return gplot_close(device) == 0 ? PVopCancelE : PVopErrorE;
}

std::string dumpPath(const OpContextT* op) {
    if (!op) return std::string();
    std::string path = op->directory.str();
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    return path + op->fileName.str();
}

} // namespace

PVopResultE opdefs_export_svg_file(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                   OpContextT** context) {
    return exportPage(document, mouse, action, key, context, GPLOT_SVG, kExportSvgCommand);
}

PVopResultE opdefs_export_emf_file(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                   OpContextT** context) {
    return exportPage(document, mouse, action, key, context, GPLOT_EMF, kExportEmfCommand);
}

PVopResultE opdefs_debug_print(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT** context) {
    const std::string path = dumpPath(contextOf(context));
    FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "w+");
    if (!file) {
        showCriticalMessage("Write Dump File Error", "Failed to open PVS dump file.");
        return PVopCancelE;
    }
    if (const PVsysC* root = PVsysC::Root()) root->DebugDump(file, "");
    std::fclose(file);
    return PVopCancelE;
}
