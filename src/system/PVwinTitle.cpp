// What the user sees around a window's drawing: its title, page tabs and page menu, its frame on the
// screen, and the block of script lines with which the window restores itself.
#include "system/PVsysC.h"
#include "system/PVwinC.h"
#include "system/pvs_first_page_view.h"
#include "system/pvs_screen_fit.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVvoC.h"

#include <QToolTip>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr size_t kMaxTitle = 1020;
constexpr int32_t kFileOpenOperation = 6;

// A quoted script string: double quote, newline and backslash escaped.
std::string quoted(const char* text) {
    // A tab name a"b comes out as "a\"b", and a line break as the two characters \n, so the name
    // stays on one script line.
    std::string out = "\"";
    for (const char* c = text; *c; ++c) {
        if (*c == '"' || *c == '\\') out += '\\';
        if (*c == '\n') {
            out += "\\n";
            continue;
        }
        out += *c;
    }
    return out + "\"";
}

// The first snprintf only measures, the second writes. The extra byte in its size is the
// terminator, which lands on the string's own; a failed measurement gives an empty text.
std::string format(const char* pattern, auto... args) {
    const int n = std::snprintf(nullptr, 0, pattern, args...);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    std::snprintf(out.data(), out.size() + 1, pattern, args...);
    return out;
}

} // namespace

void PVwinC::UpdateTitle(const StringC& base) {
    std::string title = base.str();
    PVvalT state;
    // The lowest bit of "PVOstate" puts the star behind the title.
    if (Document() && Document()->Get("PVOstate", state) && (state.AsInt() & 1)) title += "*";
    PVpageOwnerC* owner = viewOwner_->PageOwner();
    if (PVpageC* page = owner ? owner->FindPage(currentPage_) : nullptr)
        title += " [" + page->Name().str() + "]";
    // The front is cut, so the star and page name at the end survive. A title of 1100 bytes keeps
    // its last 1017 behind the three dots, 1020 in all.
    if (title.size() > kMaxTitle) title = "..." + title.substr(title.size() - (kMaxTitle - 3));
    if (IsWinInst())
        pvs_call_script("PVS_ZSL", "api_set_window_title",
                        {aval_dup_value(winInst_.get()), aval_copy_string(title.c_str(), title.size())});
}

void PVwinC::SetCurrentTab() {
    PVpageOwnerC* owner = viewOwner_->PageOwner();
    // Page id 0 stands for no current page and is not looked up.
    PVpageC* page = owner && currentPage_ ? owner->FindPage(currentPage_) : nullptr;
    if (page && IsWinInst())
        pvs_call_script("PVS_ZSL", "api_tabbar_set_current_tab",
                        {aval_dup_value(winInst_.get()), aval_copy_string(page->Name().c_str())});
}

void PVwinC::BuildPageMenu() {
    PVsysC* root = PVsysC::Root();
    if (!root || !Document() || !IsWinInst()) return;
    if (AvalT* handle = root->MakeHandle(Document(), "Object"))
        pvs_call_script("PVS_ZSL", "pvs_build_page_menu", {handle, aval_dup_value(winInst_.get())});
}

void PVwinC::RebuildTabBar() {
    if (IsWinInst())
        pvs_call_script("PVS_ZSL", "reorder_page_cb",
                        {aval_copy_string(""), aval_copy_integer(0), aval_dup_value(winInst_.get())});
}

void PVwinC::DisplayDefaultDatasetList() {
    PVsysC* root = PVsysC::Root();
    if (!root || !Document() || !IsWinInst()) return;
    if (AvalT* handle = root->MakeHandle(Document(), "Object"))
        pvs_call_script("PVS_ZSL", "pvs_display_default_dataset_list",
                        {aval_dup_value(winInst_.get()), handle});
}

void PVwinC::ClearToolTip() {
    if (viewWidget_ && !viewWidget_->toolTip().isEmpty()) viewWidget_->setToolTip(QString());
}

void PVwinC::SetToolTip(const QString& text) {
    // Setting the same text again returns early, so a tip on display is not hidden for nothing.
    if (!viewWidget_ || viewWidget_->toolTip() == text) return;
    // A tip already on the screen would keep its old text, since setToolTip only affects the next
    // one shown.
    QToolTip::hideText();
    viewWidget_->setToolTip(text);
}

// Works in two directions. A list of four numbers x, y, width, height places the window; any other
// value, such as the null SelfSnapshot passes, stores the present frame in "WindowFrame" instead.
// The answer is 1 in both cases.
int PVwinC::SetFrame(const PVvalT& value) {
    const PVvalT::ListT* list = value.GetList();
    if (!list || list->size() != 4) {
        AvalPtrT opened = pvs_call_script("ZSL", "api_window_opened", {aval_dup_value(winInst_.get())});
        // Only an opened window has its frame read; otherwise an earlier "WindowFrame" stays.
        if (!opened || aval_integer_value(opened.get()) != 1) return 1;
        AvalPtrT rect =
            pvs_call_script("ZSL", "api_get_window_instance_rect", {aval_dup_value(winInst_.get())});
        if (rect) EnsureProps().Set("WindowFrame", PVvalT::InitFromZsl(rect.get()));
        return 1;
    }
    int32_t x = (*list)[0]->AsInt(), y = (*list)[1]->AsInt();
    int32_t width = (*list)[2]->AsInt(), height = (*list)[3]->AsInt();
    // One zero replaces both sizes: 100, 50, 0, 300 keeps the position but drops the 300 too.
    if (width == 0 || height == 0) {
        width = GlobalDefault("WinWidth").AsInt();
        height = GlobalDefault("WinHeight").AsInt();
        // No size chosen anywhere: most of the screen, where the frame asks for it.
        if (IsBuiltInWindowSize(width, height)) {
            // An empty answer leaves the position given and the built-in size.
            const QRect useful = pvs_useful_window_frame(QPoint(x, y), true);
            if (!useful.isEmpty()) x = useful.x(), y = useful.y(), width = useful.width(), height = useful.height();
        }
    }
    QRect rect(x, y, width, height);
    // A frame that meets no screen, say one saved on a monitor since unplugged, is moved; its
    // width and height stay as they are.
    if (!pvs_rect_meets_a_screen(rect)) {
        int fx = x, fy = y;
        pvs_fit_rect_on_screen(rect, fx, fy);
        x = fx, y = fy;
    }
    const bool opening = GlobalDefault("SysOperation").AsInt() == kFileOpenOperation;
    // Drawing stays suppressed through the resize, the restored view and the redraw call, and is
    // released only after them.
    if (opening) suppressDraw_ = 1;
    pvs_call_script("PVS_ZSL", "api_set_window_instance_rect",
                    {aval_dup_value(winInst_.get()), aval_copy_integer(x), aval_copy_integer(y),
                     aval_copy_integer(width), aval_copy_integer(height)});
    // The page's view is restored after the window has its new size and before the redraw call.
    if (currentPage_ != 0) RestorePageViewRect(currentPage_);
    pvs_call_script("PVS_ZSL", "pvsRedraw2C",
                    {aval_dup_value(winInst_.get()), aval_dup_value(graph_.get()), aval_copy_boolean(1),
                     aval_copy_integer(width), aval_copy_integer(height)});
    if (opening) suppressDraw_ = 0;
    return 1;
}

int PVwinC::SelfSnapshot(PVvalT& out, const PVvalT& arg) {
    // An integer 0 declines the snapshot. A text names the script variable that the lines set;
    // anything else gives pvWinId.
    if (arg.IsInt(0)) return 0;
    const std::string var = arg.IsText() ? arg.AsString().str() : std::string("pvWinId");
    // This call refreshes "WindowFrame", so it must precede both the reading of that property and
    // WriteSnapshot. Without a stored frame the four numbers stay 0, which SetFrame takes as a
    // request for the default size.
    SetFrame(PVvalT::Null());
    int32_t frame[4] = {0, 0, 0, 0};
    const PVvalT captured = EnsureProps().GetProp("WindowFrame");
    if (const PVvalT::ListT* list = captured.GetList(); list && list->size() == 4)
        for (size_t i = 0; i < 4; ++i)
            frame[i] = (*list)[i]->AsInt();
    // The current page's view is saved before the properties are written out.
    SavePageViewRect(currentPage_);
    std::string block = format("\tset(%s, \"CurrentPage\", %d);\n", var.c_str(), currentPage_);
    StringC props;
    EnsureProps().WriteSnapshot(props, StringC(var.c_str()));
    block += props.str();
    block +=
        format("\tset(%s, \"%s\", list(%d, %d, %d, %d));\n\tset(%s, \"%s\", %d);\n\tset(%s, \"%s\", %d);\n",
               var.c_str(), "Frame", frame[0], frame[1], frame[2], frame[3], var.c_str(), "ForegroundColor",
               foregroundColor_, var.c_str(), "BackgroundColor", backgroundColor_);
    AvalPtrT tabs = IsWinInst()
                        ? pvs_call_script("PVS_ZSL", "api_tabbar_get_tabs", {aval_dup_value(winInst_.get())})
                        : nullptr;
    // The tabs are written in their present order under the property TabNames reads. Tabs A and B
    // give list("A","B"); without tabs the line is left out.
    if (tabs && aval_list_length(tabs.get()) > 0) {
        block += "\tset(" + var + ", \"WindowPageOrder\", list(";
        for (int i = 0; i < aval_list_length(tabs.get()); ++i) {
            const char* name = aval_string_data(aval_nth_list(tabs.get(), i));
            block += (i ? "," : "") + quoted(name ? name : "");
        }
        block += "));\n";
    }
    out.SetString(StringC(block.c_str()));
    return 1;
}

int PVwinC::SetPageViewEntry(const StringC& name, const PVvalT& value) {
    PVrectT r;
    // The fourth number goes first into the rectangle: a list 10, 20, 30, 40 becomes Init(40, 10,
    // 20, 30). A value that is neither such a list nor a rectangle leaves r as constructed.
    const PVvalT::ListT* list = value.GetList();
    if (list && list->size() == 4)
        r = PVrectT::Init((*list)[3]->AsInt(), (*list)[0]->AsInt(), (*list)[1]->AsInt(), (*list)[2]->AsInt());
    else if (value.Type() == PVrectE)
        r = value.GetRect();
    // The page id is read from the 14th character on, so callers must pass a name of at least 13
    // characters. Without digits there the id is 0, which is stored but not shown.
    const int32_t id = std::atoi(name.c_str() + 13);
    // Only the current page's view changes on the screen at once; for other pages the rectangle is
    // just kept.
    if (id == currentPage_ && id != 0) ShowRect(r);
    SetRectProperty(name, r, false);
    // A view given by name is the one to show, not one to fit.
    EnsureProps().RemoveProp(name + kFirstViewSuffix);
    return 1;
}
