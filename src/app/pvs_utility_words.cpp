/*
 * Implements small script functions that fetch their arguments, call one program service and wrap
 * the result as a script value. A null result means that an argument could not be fetched or, for
 * the grid point, that there is no root, view or document to work with. The grid lookup is the
 * only one that changes shared state, the root's context flags, and it sets them to 0 again before
 * it can leave.
 */
#include "app/pvs_utility_words.h"

#include "app/pvs_input_values.h"
#include "app/pvs_zsl_args.h"
#include "dataset/QYutil.h"
#include "gemx/gemx.h"
#include "model/pvs_path_utils.h"
#include "model/pvs_text_utils.h"
#include "system/PVctxEntryT.h"
#include "system/PVdefaultsC.h"
#include "system/PVsysC.h"
#include "system/pvs_screen_fit.h"
#include "view/PVobjC.h"

#include <QRect>

namespace {

// Context-stack flags under which the grid point is looked up.
constexpr int32_t kGridContextFlags = 4;

AvalT* stringValue(const StringC& text) {
    return aval_copy_string(text.c_str());
}

} // namespace

AvalT* pvs_zsl_get_zsl_font_list() {
    const PVdefaultsC* defaults = pvsDefaultsRegistry;
    if (!defaults) return aval_create_list(0);
    AvalT* list = aval_create_list(defaults->FontCount());
    int slot = 0;
    for (const PVfontListT* fonts : {&defaults->HersheyFonts(), &defaults->TrueTypeFonts()}) {
        for (const PVfontT& font : *fonts) {
            AvalT* name = stringValue(font.Name());
            // The slot runs on across both font lists: with 3 Hershey and 5 outline fonts they
            // fill 0 to 2 and 3 to 7. The list is sized beforehand from FontCount(), and the local
            // name is released once it has been put in.
            aval_put_list_item(list, slot++, name);
            aval_free_value(name);
        }
    }
    return list;
}

AvalT* pvs_zsl_getcwd() {
    const PVsysC* root = PVsysC::Root();
    // This is the root's path for new objects, not the working directory of the process; without a
    // root it is an empty string.
    return stringValue(root ? root->NewObjPath() : StringC());
}

AvalT* pvs_zsl_send_status_message() {
    ZslValueC code, text;
    if (!pvs_fetch_arg(0, code) || !pvs_fetch_arg(1, text)) return nullptr;
    gemx_status_display_de(int(code.GetInteger()), 1, text.GetString().c_str(), 0, 0);
    return nullptr;
}

AvalT* pvs_zsl_find_file() {
    ZslValueC name, path;
    if (!pvs_fetch_arg(0, name) || !pvs_fetch_arg(1, path)) return nullptr;
    return aval_copy_string(QY_find_file(name.GetString(), path.GetString(), 0).c_str());
}

AvalT* pvs_zsl_get_closest_grid_point() {
    ZslValueC x, y;
    if (!pvs_fetch_arg(0, x) || !pvs_fetch_arg(1, y)) return nullptr;
    PVsysC* root = PVsysC::Root();
    if (!root) return nullptr;
    PVvalT current;
    root->Get("CurrentObject", current);
    PVobjC* document = current.IterPtr() ? dynamic_cast<PVobjC*>(current.IterPtr()->GetObject()) : nullptr;
    root->SetContextFlags(kGridContextFlags);
    PVcontextT* context = root->CurrentContext();
    PVviewC* view = context && !context->empty() ? context->front().MainView() : nullptr;
    // The flags matter only while the context is fetched. Clearing them ahead of the checks below
    // keeps the early return from leaving them set.
    root->SetContextFlags(0);
    if (!view || !document) return nullptr;
    const PVpointT point =
        PVpointT::Init(pvs_trunc_to_int32(pvs_real_of(x)), pvs_trunc_to_int32(pvs_real_of(y)));
    // Starts as the point itself, so the answer is the unsnapped point if SnapToGrid leaves its
    // output alone.
    PVpointT snapped = point;
    document->SnapToGrid(snapped, view, point, false);
    return pvs_make_list({aval_copy_real(snapped.x), aval_copy_real(snapped.y)});
}

AvalT* pvs_zsl_format_str_for_zsl() {
    ZslValueC text;
    if (!pvs_fetch_arg(0, text)) return nullptr;
    const std::string quoted = quoteZslString(StringC(text.GetString())).str();
    // Cuts off the enclosing quotes: a quoted abc has 5 characters, and substr(1, 3) gives abc. An
    // empty text still needs both quotes, since size() - 2 would wrap below two characters.
    return aval_copy_string(quoted.substr(1, quoted.size() - 2).c_str());
}

AvalT* pvs_zsl_move_rect_on_screen() {
    ZslValueC v[4];
    for (int i = 0; i < 4; ++i)
        if (!pvs_fetch_arg(i, v[i])) return nullptr;
    // A QRect built from two corners includes both, so (10, 20, 109, 69) is 100 wide and 50 high,
    // and right() and bottom() return 109 and 69 again.
    QRect rect(QPoint(int(v[0].GetInteger()), int(v[1].GetInteger())),
               QPoint(int(v[2].GetInteger()), int(v[3].GetInteger())));
    pvs_keep_rect_on_screen(rect);
    return pvs_make_list({aval_copy_integer(rect.left()), aval_copy_integer(rect.top()),
                          aval_copy_integer(rect.right()), aval_copy_integer(rect.bottom())});
}

AvalT* pvs_zsl_normalize_pathname() {
    ZslValueC path;
    if (!pvs_fetch_arg(0, path)) return nullptr;
    return stringValue(pvs_normalize_path(StringC(path.GetString())));
}
