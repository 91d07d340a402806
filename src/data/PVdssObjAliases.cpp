// The dataset object's relations: its equations and predefined expressions by iterator, and the dataset
// aliases it holds as kids, with their script block.
#include "data/DSScommC.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/PVgocC.h"
#include "model/PVslotC.h"
#include "model/pvs_path_utils.h"
#include "model/pvs_text_utils.h"

#include <string>

namespace {

// Adds two relations over the equation list to the container's iterators, and keeps the dataset
// aliases among the kids. An equation iterator carries a heap-allocated index as its position:
// placing and advancing create it, and the iterator pointer methods copy and free it. Other
// relations and iterators are passed on to the container. Aliases are made, renamed for scripts
// and deleted through the same interface, and the snapshot writes the script calls that bring them
// back.
constexpr const char* kAlias = "DatasetAlias";

// Snapshot modes that save a document: aliases are written as new ones.
bool savesDocument(int32_t mode) {
    // The range test depends on the order of the mode constants: a mode inserted between these two
    // counts as saving.
    return (mode >= PVgocC::ModeWindowCloseE && mode <= PVgocC::ModeSaveAsTemplateE) ||
           mode == PVgocC::ModeWindowDestroyedE || mode == PVgocC::ModeFileCloseE;
}

int32_t relationKind(const StringC& relation) {
    if (relation == "Expression") return PVdssObjC::kIterExpression;
    if (relation == "PreDefinedExpression") return PVdssObjC::kIterPreDefined;
    return IterIdC::KindNoneE;
}

} // namespace

// Gives the first position from i on that belongs to the kind, or the list size when there is
// none. With predefined equations at 1 and 3 of four, i = 2 gives 3 and i = 4 gives 4. For the
// plain expression kind every equation counts.
size_t PVdssObjC::NextOfKind(int32_t kind, size_t i) const {
    const size_t n = expressions_ ? expressions_->size() : 0;
    if (kind == kIterPreDefined)
        while (i < n && !(*expressions_)[i]->HasFlag(PVexpressC::kPreDefinedFlag))
            ++i;
    return std::min(i, n);
}

void PVdssObjC::PlaceExpressionHandle(IterIdC& it, int32_t kind, size_t i, const StringC& relation) {
    if (!expressions_ || i >= expressions_->size()) {
        it.Reset();
        return;
    }
    // The position must be a size_t from new, because DeleteIteratorPtr deletes it as one.
    it.Place(this, (*expressions_)[i], kind, relation, new size_t(i));
}

int PVdssObjC::GetFirst(const StringC& relation, IterIdC& it) {
    const int32_t kind = relationKind(relation);
    if (kind == IterIdC::KindNoneE)
        return PVcontainerC::GetFirst(relation == kAlias ? StringC("Kid") : relation, it);
    // When nothing matches, the position is the list size and the iterator comes back reset, which
    // gives the result 0.
    PlaceExpressionHandle(it, kind, NextOfKind(kind, 0), relation);
    return it.IsValid() ? 1 : 0;
}

int PVdssObjC::GetNext(IterIdC& it) {
    const int32_t kind = it.Kind();
    // An iterator of another object, of another kind or without a position is left to the
    // container, since its position may not be a size_t.
    if (it.Issuer() != this || (kind != kIterExpression && kind != kIterPreDefined) || !it.Position())
        return PVcontainerC::GetNext(it);
    const size_t i = NextOfKind(kind, *static_cast<size_t*>(it.Position()) + 1);
    if (!expressions_ || i >= expressions_->size()) {
        it.Reset();
        return 0;
    }
    it.SetDesignated((*expressions_)[i]);
    it.SetPosition(new size_t(i));
    return 1;
}

// The relation's filter applies to the search: an equation without the predefined flag is not
// found under "PreDefinedExpression".
int PVdssObjC::GetIterOn(IterIdC& out, const StringC& relation, PVbaseC* object) {
    const int32_t kind = relationKind(relation);
    if (kind == IterIdC::KindNoneE)
        return PVcontainerC::GetIterOn(out, relation == kAlias ? StringC("Kid") : relation, object);
    for (size_t i = NextOfKind(kind, 0); expressions_ && i < expressions_->size();
         i = NextOfKind(kind, i + 1))
        if ((*expressions_)[i] == object) {
            PlaceExpressionHandle(out, kind, i, relation);
            return 1;
        }
    // A failed search clears the iterator, so it does not keep an earlier target.
    out.Reset();
    return 0;
}

void* PVdssObjC::NewIteratorPtr(const IterIdC& it) {
    // The copy gets a position of its own; with a shared one, both iterators would delete the same
    // memory.
    if (it.Issuer() == this && (it.Kind() == kIterExpression || it.Kind() == kIterPreDefined))
        return it.Position() ? new size_t(*static_cast<size_t*>(it.Position())) : nullptr;
    return PVcontainerC::NewIteratorPtr(it);
}

void PVdssObjC::DeleteIteratorPtr(IterIdC& it) {
    if (it.Issuer() == this && (it.Kind() == kIterExpression || it.Kind() == kIterPreDefined)) {
        // The position is a void pointer and must be cast back to the type it was made with before
        // it is deleted.
        delete static_cast<size_t*>(it.Position());
        return;
    }
    PVcontainerC::DeleteIteratorPtr(it);
}

// Leaves out kids that are not expressions and slots that are no longer live. The pointers are
// borrowed and must not be deleted by the caller.
std::vector<PVexpressC*> PVdssObjC::Aliases() const {
    std::vector<PVexpressC*> out;
    if (const KidListT* kids = Kids())
        for (const auto& slot : *kids)
            if (auto* alias = dynamic_cast<PVexpressC*>(slot->Held()); alias && slot->IsLive())
                out.push_back(alias);
    return out;
}

int PVdssObjC::NewDatasetAlias(const PVvalT& value, IterIdC& it) {
    StringC name, file;
    // A list gives the name and then the file, and missing items stay empty. A plain text gives
    // the name alone.
    if (const PVvalT::ListT* items = value.GetList()) {
        if (!items->empty()) name = (*items)[0]->AsString();
        if (items->size() > 1) file = (*items)[1]->AsString();
    } else if (value.IsText()) {
        name = value.AsString();
    }
    const StringC normalised = pvs_normalize_path(file);
    // The expression text of an alias is its file path as a quoted literal, while SetAliasFile
    // below keeps the unquoted path.
    auto* alias = new PVexpressC(link_.get(), name, quoteZslString(normalised), PVexpressC::OrdinaryE);
    alias->Activate();
    AddKid(alias);
    alias->SetUsageKind(0);
    alias->SetAliasFile(normalised);
    alias->SetFlagBits(PVexpressC::kDatasetAliasFlag, true);
    // The iterator is placed under "Kid", the relation that GetFirst also uses for aliases.
    GetIterOn(it, "Kid", alias);
    return 1;
}

int PVdssObjC::GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) {
    if (kind == kAlias) return NewDatasetAlias(args, it);
    return PVcontainerC::GetNew(kind, it, args, aux);
}

// Translates the alias names scripts use into the properties of the alias itself. Iterators on
// other objects, and other names, go to the container.
int PVdssObjC::GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) {
    auto* alias = dynamic_cast<PVexpressC*>(it.GetObject());
    if (alias && name == "DatasetAliasName") return alias->Get("expName", out, arg);
    if (alias && name == "DatasetAliasFile") return alias->Get("DatasetAliasFile", out, arg);
    return PVcontainerC::GetIter(name, out, it, arg);
}

int PVdssObjC::SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                       PVvalT* aux) {
    auto* alias = dynamic_cast<PVexpressC*>(it.GetObject());
    // The alias block of non-saving snapshots restores the file as "Value".
    if (alias && (name == "DatasetAliasFile" || name == "Value"))
        return alias->Set("DatasetAliasFile", value, arg);
    if (alias && name == "Delete") {
        // The alias handles "Delete" itself first, while it is still among the kids.
        alias->Set("Delete", value, arg);
        // Taken out of the kids, the alias has no other owner: it goes with its handle given back.
        // A walk holding it frees it when it is done.
        if (!RemoveKid(alias) || alias->DropReference() < 1) delete alias;
        return 1;
    }
    return PVcontainerC::SetIter(name, value, it, arg, aux);
}

// Saving modes write one get_new line for each alias. Other modes write get_first for the first
// alias and get_next for the later ones, each followed by a set of "Value", so those files are
// matched to aliases by their order. Without aliases the text is empty.
StringC PVdssObjC::AliasSnapshot(const PVvalT& arg) const {
    const std::vector<PVexpressC*> aliases = Aliases();
    if (aliases.empty()) return StringC();
    const std::string variable = VariableName(arg, "dssId").str();
    const bool saving = savesDocument(PVgocC::SnapshotMode(arg));
    std::string text = std::string("// ") + kAlias + "\n\tdecl aliasId;\n";
    bool first = true;
    for (const PVexpressC* alias : aliases) {
        // Both texts are written as script literals, so any name or path reads back as it was.
        const std::string name = quoteZslString(alias->Name()).str();
        const std::string file = quoteZslString(alias->AliasFile()).str();
        if (saving) {
            text +=
                "\taliasId = get_new(" + variable + ", \"" + kAlias + "\", " + name + ", " + file + ");\n";
        } else {
            text += first ? "\taliasId = get_first(" + variable + ", \"" + kAlias + "\");\n"
                          : std::string("\taliasId = get_next(aliasId);\n");
            text += "\tset(aliasId, \"Value\", " + file + ");\n";
        }
        first = false;
    }
    return StringC(text);
}
