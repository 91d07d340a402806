/*
 * Sets the box up as invisible and unselectable, writes its name, id and rectangle as script text,
 * and clears a new name of its previous holder. Requests it does not handle itself go on to the
 * box class.
 */
#include "view/PVnamedViewC.h"

#include "model/IterIdC.h"
#include "model/pvs_text_utils.h"

#include <string>

PVnamedViewC::PVnamedViewC() {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    SetFlagBits(FlagInvisibleE | FlagNotSelectableE, true);
    SetKidMaskWord(0);
}

int PVnamedViewC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "KidSnapshot") return 0;
    if (!(name == "SelfSnapshot")) return BoxC::Get(name, out, arg);
    // The emitted setters run under a NULL test on this variable, which is goId unless the
    // argument is a text.
    const std::string v = (arg.IsText() ? arg.AsString() : StringC("goId")).str();
    const PVrectT b = GetBbox();
    // Built as a string: a long name cannot overrun a fixed buffer.
    std::string block = "\tif (" + v + " != NULL)\n\t{\n// NamedView Object:\n";
    block += "\t\tset(" + v + ", \"Name\", " + quoteZslString(Name()).str() + ");\n";
    block += "\t\tset(" + v + ", \"Uid\", " + std::to_string(uint32_t(Uid())) + ");\n";
    const struct {
        const char* name;
        int32_t value;
    } sides[] = {{"Right", b.right}, {"Bottom", b.bottom}, {"Left", b.left}, {"Top", b.top}};
    for (const auto& s : sides)
        block += "\t\tset(" + v + ", \"" + s.name + "\", " + std::to_string(s.value) + ");\n";
    block += "\t}\n";
    out.SetString(StringC(block));
    return 1;
}

void PVnamedViewC::DeleteNamesake(const StringC& name) {
    PVbaseC* owner = GetOwner();
    if (!owner) return;
    PVvalT found;
    if (!owner->Get("NamedViewByName", found, PVvalT::InitString(name))) return;
    const IterIdC* handle = found.IterPtr();
    if (!handle || !handle->Issuer()) return;
    PVbaseC* other = handle->GetObject();
    // Setting the name the view already has finds the view itself, which must survive.
    if (!other || other == this || other->GoTypeId() != kGoType) return;
    // SetIter takes a handle it may change, and the found one is const, so a copy is passed.
    IterIdC on = *handle;
    handle->Issuer()->SetIter("Delete", PVvalT::InitInt(1), on, PVvalT::Null());
}

int PVnamedViewC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    // The lookup runs before the new name is stored; afterwards it could find this view and leave
    // the other one in place.
    if (name == "Name" && value.IsText()) DeleteNamesake(value.AsString());
    return BoxC::Set(name, value, arg, aux);
}

int PVnamedViewC::Copy(PVgocC*& out, CallContextT*) {
    out = new PVnamedViewC;
    return 1;
}
