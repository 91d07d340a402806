#include "command/opdefs_export_ops.h"

#include "command/OpContextT.h"
#include "command/opdefs_event_window.h"
#include "command/opdefs_page_output.h"
#include "plotdev/GPlot.h"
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

OpContextT* contextOf(OpContextT** context) {
    return context ? *context : nullptr;
}

// Unselects and unhighlights what the context's container has selected, so that no highlight goes out.
void clearSelection(const PVctxEntryT& entry) {
    PVbaseC* container = entry.selectOwner ? entry.selectOwner : entry.contextObject;
    if (container) container->Set("UnselectAll", PVvalT());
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
    const std::string path = op ? op->directory.str() + op->fileName.str() : std::string();
    GridOffScopeT grid(document);
    const PVrectT rect = op && op->flags == kRegionFlag && op->value.Type() == PVrectE
                             ? op->value.GetRect()
                             : opdefs_print_rect(window, *entry);
    const PVviewC& view = *entry->MainView();
    const PVpointT a = view.PortToDevice(PVpointT::Init(rect.left, rect.top));
    const PVpointT b = view.PortToDevice(PVpointT::Init(rect.right, rect.bottom));
    GPlot* device = gplot_open(deviceType, path.c_str(), 0, 0, api_printdlg_printer(), std::abs(b.x - a.x),
                               std::abs(b.y - a.y));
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
