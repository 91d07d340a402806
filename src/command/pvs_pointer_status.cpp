#include "command/pvs_pointer_status.h"

#include "command/opdefs_selection_support.h"
#include "model/HitRecordT.h"
#include "model/PVgocC.h"
#include "system/PVctxEntryT.h"
#include "view/PVviewC.h"
#include "zsl/Arun.h"
#include "zsl/Autil.h"
#include "zsl/Avoc.h"

#include <iterator>

namespace {

// Longer texts are cut with "..." so the status line keeps room for the rest.
constexpr size_t kLongestText = 40;

// The object's own text, where it has one: a text's string, an equation's expression.
const char* const kTextProperties[] = {"Expression", "String"};

std::string shortened(std::string text) {
    for (char& c : text)
        if (c == '\n') c = ' ';
    if (text.size() <= kLongestText) return text;
    size_t cut = kLongestText;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut; // never inside a character
    return text.substr(0, cut) + "...";
}

std::string describe(PVbaseC* object) {
    std::string out = object->TypeName().str();
    if (!object->Name().IsEmpty()) out += " " + object->Name().str();
    for (const char* property : kTextProperties) {
        PVvalT value;
        if (object->Get(property, value) && value.IsText() && !value.AsString().IsEmpty())
            return out + ": " + shortened(value.AsString().str());
    }
    return out;
}

AvalT* describePointWord() {
    if (arun_num_parm() != 2) return nullptr;
    const AvalT* x = arun_peek_parm(0);
    const AvalT* y = arun_peek_parm(1);
    if (!x || !y) return nullptr;
    return aval_copy_string(
        pvs_describe_point(int32_t(aval_real_value(x)), int32_t(aval_real_value(y))).c_str());
}

const AutilWordRowT kWords[] = {
    {"pvs_describe_point", AutilFunctionE, {.function = describePointWord}, {}},
};

} // namespace

std::string pvs_describe_point(int32_t x, int32_t y) {
    const PVctxEntryT* entry = opdefs_current_entry();
    PVgocC* container = entry ? opdefs_hit_container(*entry) : nullptr;
    if (!container) return std::string();
    PVviewC* view = entry->MainView();
    if (!view) return std::string();
    // The drawing area speaks in the view's extent; objects know their places on the page.
    HitRecordT record;
    container->HitTestPtRecord(view->ExtentToPort(PVpointT::Init(x, y)), view, record, 0);
    PVbaseC* object = record.IsEmpty() ? nullptr : record.Object().GetObject();
    return object ? describe(object) : std::string();
}

int pvs_register_pointer_status_words() {
    const AutilVocabularyT vocabulary = {"PVS_ZSL", 0, kWords, int32_t(std::size(kWords))};
    return autil_initialize(0, 0, 0, 1, &vocabulary);
}
