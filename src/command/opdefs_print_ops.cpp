/*
 * Prints the current page, all pages of a window or the selection on a printer device that is
 * opened, drawn on and closed within one command. The dialog commands go on only when the dialog
 * is accepted; the batch commands apply the pending set-up instead and, when printing to a file,
 * build its name from the document. Pages are laid out and then rendered from the base context
 * entry, which has to be fetched after the page is shown. The selection is first widened to whole
 * plots and then drawn through the clipboard picture code. A file-wide flag remembers whether the
 * set-up is still to be applied.
 */
#include "command/opdefs_print_ops.h"

#include "command/OpContextT.h"
#include "command/OpDefTable.h"
#include "command/opdefs_event_window.h"
#include "command/opdefs_page_output.h"
#include "model/PVgocC.h"
#include "plotdev/GPlot.h"
#include "sys/astr.h"
#include "sys/gfile.h"
#include "sys/sysenv.h"
#include "system/MouseInC.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "ui/UiApi.h"
#include "view/PVobjC.h"
#include "view/PVvoC.h"
#include "view/pvs_selection_picture.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Call-context code of every print.
constexpr int32_t kMenuFilePrint = 16;
// Set as context flags only around the HITSELECT call in hitSelect and reset to 0 after it.
constexpr int32_t kBaseContextOnly = 4;
// Graphic-object types of plots, of the stacked plot and of the line marker.
constexpr int32_t kPlotTypes[] = {9, 10, 11, 12, 13, 35, 36};
constexpr int32_t kStackedPlot = 13;
constexpr int32_t kLineMarker = 34;
// How often the selection walk may start again, per selected object.
constexpr int32_t kWalksPerSelected = 3;

// Shared by all documents and windows, since it is one flag for the process. Once cleared, it
// becomes true again only through opdefs_set_print_setup_pending.
bool printSetupPending = true;

const AvalT* winInstOf(const PVwinBaseC* window) {
    return static_cast<const AvalT*>(window->WinInst());
}

// Gives an empty string when there is no document or it lacks the property.
std::string documentText(PVobjC* document, const char* name) {
    PVvalT value;
    return document && document->Get(name, value) ? value.AsString().str() : std::string();
}

// A missing document, a missing property and a value of 0 all count as having no name.
bool hasRealName(PVobjC* document) {
    PVvalT value;
    return document && document->Get("HasARealName", value) && value.AsInt() != 0;
}

// A name for the printer device's spool file; an empty one is reported and used all the same.
std::string temporaryName() {
    std::string name = tmpnam_utf8();
    if (name.empty()) std::fprintf(stderr, "OPDEFS.filePrint: Cannot create a unique filename\n");
    return name;
}

// The caller must check for null and close the device with gplot_close, whose result tells whether
// the print succeeded.
GPlot* openPrinter() {
    return gplot_open(GPLOT_PRINTER, temporaryName().c_str(), 0, 0, api_printdlg_printer());
}

// The text after the last "." of the print-to-file name.
std::string printToFileExtension() {
    // For "plots.v2.ps" this gives "ps"; without a dot it is empty. The batch commands must read
    // it before setPrintToFileName replaces the name, which is how the extension carries over into
    // the new one.
    const QString name = api_printdlg_get_printtofile_filename();
    const int dot = name.lastIndexOf('.');
    return dot < 0 ? std::string() : name.mid(dot + 1).toStdString();
}

// The page value may hold an iterator or the object itself. A page whose valid name comes out
// empty is called "unknown"; a document without a CurrentPage property gives an empty string.
std::string currentPageName(PVobjC* document) {
    PVvalT page;
    if (!document->Get("CurrentPage", page)) return std::string();
    const PVbaseC* object = page.IterPtr() ? page.IterPtr()->GetObject() : page.GetGo();
    const std::string valid = astr_xol_get_valid_name(object ? object->Name().c_str() : "", '_');
    return valid.empty() ? "unknown" : valid;
}

// Runs the set-up at most once while the flag is down, so a series of batch prints does not repeat
// it.
void applyPendingSetup() {
    if (!printSetupPending) return;
    api_printdlg_printsetup_nodialog();
    printSetupPending = false;
}

void setPrintToFileName(const std::string& path) {
    api_printdlg_set_printtofile_filename(QString::fromStdString(convertFileName(path)));
}

// The context entry is looked up before the device is opened, so a missing one leaves no device to
// close. Layout comes before rendering, and a failing close counts as a failed print even though
// the page was drawn.
PVopResultE printCurrentPage(PVobjC* document, PVwinBaseC* window) {
    PVctxEntryT* entry = opdefs_base_context_entry();
    if (!entry) return PVopCancelE;
    GridOffScopeT grid(document);
    GPlot* device = openPrinter();
    if (!device) return PVopCancelE;
    opdefs_layout_page(window, *entry);
    opdefs_render_page(*entry, device, opdefs_paper_rect(window, *entry), kMenuFilePrint);
    return gplot_close(device) == 0 ? PVopNullE : PVopCancelE;
}

// Needs a context with at least one entry, which the commands check through hasCurrentContext. The
// selection owner is preferred; the context object stands in when there is none.
void clearSelection(PVcontextT& context) {
    PVctxEntryT& entry = context.front();
    PVbaseC* container = entry.selectOwner ? entry.selectOwner : entry.contextObject;
    if (container) container->Set("UnselectAll", PVvalT());
}

// The pages of the window in tab order.
std::vector<PVbaseC*> pagesInTabOrder(PVwinBaseC* window) {
    // The pages are gathered into a list first, so the iteration is over before printing starts to
    // switch the active view.
    std::vector<PVbaseC*> pages;
    IterIdC it;
    for (int more = window->GetFirst("PageInTabOrder", it); more && it.IsValid(); more = window->GetNext(it))
        if (PVbaseC* page = it.GetObject()) pages.push_back(page);
    return pages;
}

bool hasKids(PVbaseC* page) {
    IterIdC it;
    return page->GetFirst("Kid", it) != 0;
}

// The refresh follows the change of view so that the context entry fetched next belongs to the
// page now shown.
void showPage(PVsysC* root, PVwinBaseC* window, const PVvalT& pageId) {
    window->Set("ActiveView", pageId);
    root->RefreshWindowContext(window, 1);
}

// Prints the pages that have objects, one device page each; 5 when the device or a context is missing.
PVopResultE printPages(PVsysC* root, PVobjC* document, PVwinBaseC* window,
                       const std::vector<PVbaseC*>& pages) {
    GPlot* device = openPrinter();
    if (!device) return PVopCancelE;
    PVopResultE result = PVopNullE;
    {
        // The inner block ends the grid scope before the device is closed.
        GridOffScopeT grid(document);
        bool first = true;
        for (PVbaseC* page : pages) {
            if (!hasKids(page)) continue;
            // A new device page is started only between printed pages. Of three pages with an
            // empty one in the middle, two are printed with a single page break.
            if (!first) gplot_new_page(device);
            first = false;
            showPage(root, window, PVvalT::InitInt(page->Uid()));
            // Fetched again for each page, because showPage has just refreshed the window's
            // context.
            PVctxEntryT* entry = opdefs_base_context_entry();
            if (!entry) {
                result = PVopCancelE;
                // Leaves the loop rather than the function, so the device is still closed below.
                break;
            }
            opdefs_layout_page(window, *entry);
            opdefs_render_page(*entry, device, opdefs_paper_rect(window, *entry), kMenuFilePrint);
        }
    }
    if (gplot_close(device) != 0) result = PVopCancelE;
    return result;
}

PVopResultE printAllPages(PVobjC* document, PVwinBaseC* window, bool withDialog) {
    PVsysC* root = PVsysC::Root();
    PVcontextT* context = root->CurrentContext();
    // Selected objects are deselected before printing, and the selection is not put back
    // afterwards.
    clearSelection(*context);
    PVvalT shown;
    // Remembered before the pages are switched, so that the view shown at the start can be brought
    // back below, also after a failed print.
    if (PVvoC* owner = window->ViewOwner()) owner->Get("ActiveViewPageId", shown);
    if (withDialog) printSetupPending = false;
    const std::vector<PVbaseC*> pages = pagesInTabOrder(window);
    // A window without pages counts as success and opens no device.
    const PVopResultE result = pages.empty() ? PVopNullE : printPages(root, document, window, pages);
    showPage(root, window, shown);
    return result;
}

// The commands test this before they take the front entry of the context, which must not be done
// on an empty one.
bool hasCurrentContext() {
    PVsysC* root = PVsysC::Root();
    const PVcontextT* context = root ? root->CurrentContext() : nullptr;
    return context && !context->empty();
}

bool isPlotType(int32_t type) {
    return std::find(std::begin(kPlotTypes), std::end(kPlotTypes), type) != std::end(kPlotTypes);
}

// The plot to select in place of a selected object: the plot a part belongs to, or the plot of a line
// marker that is not on a stacked plot; null for anything else.
PVbaseC* plotOfPart(PVbaseC* object) {
    if (!object) return nullptr;
    // Line markers are handled first because their owner decides: on a stacked plot they stay
    // selected as they are. Other parts are replaced only if their application owner has one of
    // the plot types.
    if (object->GoTypeId() == kLineMarker) {
        const PVbaseC* owner = object->GetOwner();
        return owner && owner->GoTypeId() == kStackedPlot ? nullptr : object->FindApplicationOwner();
    }
    PVbaseC* plot = object->FindApplicationOwner();
    return plot && isPlotType(plot->GoTypeId()) ? plot : nullptr;
}

// Null means that no selected object is left to replace, which ends the walk in selectWholePlots.
PVbaseC* firstSelectedPart(PVbaseC* selectOwner) {
    IterIdC it;
    for (int more = selectOwner->GetFirst("Selected", it); more && it.IsValid();
         more = selectOwner->GetNext(it))
        if (PVbaseC* plot = plotOfPart(it.GetObject())) return plot;
    return nullptr;
}

// Selects the plot as a shift-click at its centre does.
void hitSelect(PVbaseC* plot, PVwinBaseC* window, PVobjC* document, OpContextT** context) {
    PVvalT box;
    plot->Get("Bbox", box);
    // The click falls on the centre of the box: left 100, right 300, top 50 and bottom 150 give
    // (200, 100). A value that is not a rectangle leaves the default one.
    const PVrectT r = box.Type() == PVrectE ? box.GetRect() : PVrectT();
    MouseInC click;
    click.eventType = MouseInC::LeftClickE;
    click.modifiers = MouseInC::ShiftE;
    click.x = (r.left + r.right) / 2;
    click.y = (r.top + r.bottom) / 2;
    click.owner = window;
    PVsysC* root = PVsysC::Root();
    root->SetContextFlags(kBaseContextOnly);
    LookupOp("HITSELECT", nullptr)(document, &click, nullptr, nullptr, context);
    root->SetContextFlags(0);
}

// Parts of plots give way to their plots, so that a selected trace prints its whole plot.
void selectWholePlots(PVbaseC* selectOwner, PVwinBaseC* window, PVobjC* document, OpContextT** context) {
    // Each hit changes the selection, so the search starts again from the first selected object.
    // The count is read once and limits the walks: with two objects selected there are at most
    // six, so the loop ends even if a hit fails to replace a part.
    PVvalT count;
    selectOwner->Get("NumSelected", count);
    for (int32_t walk = 0; walk < kWalksPerSelected * count.AsInt(); ++walk) {
        PVbaseC* plot = firstSelectedPart(selectOwner);
        if (!plot) return;
        hitSelect(plot, window, document, context);
    }
}

} // namespace

bool opdefs_print_setup_pending() {
    return printSetupPending;
}

// Passing true makes the next batch print apply the printer set-up again.
void opdefs_set_print_setup_pending(bool pending) {
    printSetupPending = pending;
}

// A cancelled dialog leaves the pending flag as it was; an accepted one clears it even if the
// print then fails.
PVopResultE opdefs_file_print(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                              OpContextT**) {
    PVwinBaseC* window = opdefs_event_window(mouse, action, key);
    if (!window || !api_printdlg_print_dialog(winInstOf(window), 0)) return PVopNullE;
    printSetupPending = false;
    return printCurrentPage(document, window);
}

PVopResultE opdefs_file_print_batch(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                    OpContextT**) {
    PVwinBaseC* window = opdefs_event_window(mouse, action, key);
    if (!window) return PVopCancelE;
    // The set-up is applied before the print-to-file status is read.
    applyPendingSetup();
    if (api_printdlg_get_printtofile_status()) {
        if (!hasRealName(document)) return PVopCancelE;
        // Document "pk" in "/data" with page "Fit" and extension "ps" prints to "/data/pk_Fit.ps".
        setPrintToFileName(documentText(document, "Path") + "/" + documentText(document, "Name") + "_" +
                           currentPageName(document) + "." + printToFileExtension());
    }
    return printCurrentPage(document, window);
}

PVopResultE opdefs_file_print_all_pages(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                        OpContextT**) {
    PVwinBaseC* window = opdefs_event_window(mouse, action, key);
    if (!window) return PVopNullE;
    // Checked before the dialog, so the user is not asked about a print that cannot start.
    if (!hasCurrentContext()) return PVopCancelE;
    if (!api_printdlg_print_dialog(winInstOf(window), 0)) return PVopNullE;
    return printAllPages(document, window, true);
}

PVopResultE opdefs_file_print_all_pages_batch(PVobjC* document, MouseInC* mouse, ActionInC* action,
                                              KeyInC* key, OpContextT**) {
    PVwinBaseC* window = opdefs_event_window(mouse, action, key);
    if (!window) return PVopNullE;
    if (!hasCurrentContext()) return PVopCancelE;
    applyPendingSetup();
    if (api_printdlg_get_printtofile_status()) {
        if (!hasRealName(document)) return PVopCancelE;
        // The name has no page part, because all pages go to one device: "/data/pk.ps" for
        // document "pk".
        setPrintToFileName(documentText(document, "Path") + "/" + documentText(document, "Name") + "." +
                           printToFileExtension());
    }
    return printAllPages(document, window, false);
}

PVopResultE opdefs_file_print_selected(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                       OpContextT** context) {
    PVwinBaseC* window = opdefs_event_window(mouse, action, key);
    if (!window) return PVopNullE;
    if (!hasCurrentContext()) return PVopCancelE;
    PVbaseC* selectOwner = PVsysC::Root()->CurrentContext()->front().selectOwner;
    IterIdC first;
    if (!selectOwner || !selectOwner->GetFirst("Selected", first)) return PVopCancelE;
    // The selection is widened before the dialog opens, so cancelling the dialog leaves the whole
    // plots selected.
    selectWholePlots(selectOwner, window, document, context);
    if (!api_printdlg_print_dialog(winInstOf(window), 0)) return PVopNullE;
    auto* container = dynamic_cast<PVgocC*>(selectOwner);
    GPlot* device = openPrinter();
    if (!container || !device) {
        gplot_close(device);
        return PVopCancelE;
    }
    const int32_t command = context && *context ? (*context)->command : 0;
    pvs_copy_selection_to_clipboard(*container, device, command, PVpicturePrintE);
    // The pending flag is cleared after this even when the close reports a failure.
    const bool written = gplot_close(device) == 0;
    printSetupPending = false;
    return written ? PVopNullE : PVopCancelE;
}

PVopResultE opdefs_file_print_setup(PVobjC*, MouseInC* mouse, ActionInC* action, KeyInC* key, OpContextT**) {
    PVwinBaseC* window = opdefs_event_window(mouse, action, key);
    if (!window) return PVopNullE;
    api_printdlg_printsetup_dialog(0);
    // Cleared whatever the user did in the dialog, since its outcome is not looked at here.
    printSetupPending = false;
    return PVopNullE;
}
