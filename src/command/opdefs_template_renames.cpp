// What a template made reads what the template made: the names its equations and markers had to change
// (others on the document held them) change in its equations, texts and trace expressions too.
#include "command/opdefs_template_renames.h"

#include "model/GroupC.h"
#include "model/pvs_name_renames.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/TextC.h"
#include "view/UserExpressC.h"

#include <typeinfo>

namespace {

// A missing property and one that is not text both read as an empty string.
std::string textOf(PVbaseC* object, const char* property) {
    PVvalT value;
    return object->Get(property, value) && value.IsText() ? value.AsString().str() : std::string();
}

// Setting only on a difference keeps objects that mention no renamed name untouched.
void setIfChanged(PVbaseC* object, const char* property, const std::string& before, const std::string& after) {
    if (after != before) object->Set(property, PVvalT::InitString(StringC(after)));
}

// Equations and plain texts end here after one property. Other objects have their traces followed,
// and groups pass each kid back into this function, so nested groups are covered to any depth.
void followRenames(PVbaseC* object, const PvsRenamesT& renames) {
    if (!object || object->IsDeleted()) return;
    if (dynamic_cast<UserExpressC*>(object)) {
        const std::string text = textOf(object, "Expression");
        setIfChanged(object, "Expression", text, pvs_rename_in_equation(text, renames));
        return;
    }
    // Plain texts only: labels, ticks and readouts write their own strings.
    if (typeid(*object) == typeid(TextC)) {
        const std::string text = textOf(object, "String");
        setIfChanged(object, "String", text, pvs_rename_text_references(text, renames));
        return;
    }
    IterIdC it;
    // The same iterator serves the traces and then the kids; each GetFirst starts it afresh, and a
    // recursive call has its own.
    for (int more = object->GetFirst("Trace", it); more && it.IsValid(); more = object->GetNext(it))
        if (PVbaseC* trace = it.GetObject(); trace && !trace->IsDeleted()) {
            const std::string text = textOf(trace, "Expression");
            if (!text.empty()) setIfChanged(trace, "Expression", text, pvs_rename_in_expression(text, renames));
        }
    if (dynamic_cast<GroupC*>(object))
        for (int more = object->GetFirst("Kid", it); more && it.IsValid(); more = object->GetNext(it))
            followRenames(it.GetObject(), renames);
}

} // namespace

// Holds only the direct kids of each page, by address; objects inside groups are not listed.
// Without a document or page owner the set is empty.
std::set<PVbaseC*> opdefs_page_objects(PVobjC* document) {
    std::set<PVbaseC*> out;
    PVpageOwnerC* owner = document ? document->PageOwner() : nullptr;
    if (!owner) return out;
    for (PVpageC* page : owner->Pages()) {
        IterIdC it;
        for (int more = page->GetFirst("Kid", it); more && it.IsValid(); more = page->GetNext(it))
            out.insert(it.GetObject());
    }
    return out;
}

// The caller must take before with opdefs_page_objects ahead of reading the template, since an
// object counts as new only when its address is missing there. For example, with A and B before
// and A, B and C now, only C is followed.
void opdefs_follow_template_renames(PVobjC* document, const std::set<PVbaseC*>& before,
                                    const PvsRenamesT& renames) {
    if (renames.empty()) return;
    for (PVbaseC* object : opdefs_page_objects(document))
        if (!before.count(object)) followRenames(object, renames);
}
