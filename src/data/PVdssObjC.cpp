// The dataset object: construction, its link, and the properties scripts, dialogs and the parent's
// commands read and write.
#include "data/PVdssObjC.h"

#include "data/DSScommC.h"
#include "data/DataHooksT.h"
#include "data/DatasetLinkChoice.h"
#include "data/ExpressInfoC.h"
#include "data/PVexpressC.h"
#include "model/PVnameTableT.h"
#include "model/pvs_path_utils.h"

#include <string>

namespace {

// Owns the link to one dataset and answers named properties about it. Get and Set look the name up
// in a table, switch on the result and leave unknown names to the container. Equations and aliases
// borrow the link by raw pointer, so replacing, dropping or restoring it follows a fixed order:
// they are told to disconnect while the old link lives, and get the new pointer once it exists.
// Change notifications are switched off around such work and around temporary equations.
enum class GetE {
    None,
    DefaultDataset,
    DefaultDatasetPath,
    DatasetDataTypes,
    DatasetAttributeList,
    DatasetTemplateList,
    ExpressionList,
    ExternalDatasetList,
    ExpressionInfo,
    GetUniqueAliasName,
    IsUniqueAliasName,
    PreDefinedExpression,
    PreDefinedExpressionNoBuild,
    ReferenceCount,
    Snapshot,
};

// A new property needs an enum value, a row here and a case in Get. Without the row the lookup
// gives None and the container is asked.
const PVnameTableT<GetE> kGetNames = {
    {"DefaultDataset", GetE::DefaultDataset},
    {"DefaultDatasetPath", GetE::DefaultDatasetPath},
    {"DatasetDataTypes", GetE::DatasetDataTypes},
    {"DatasetAttributeList", GetE::DatasetAttributeList},
    {"DatasetTemplateList", GetE::DatasetTemplateList},
    {"ExpressionList", GetE::ExpressionList},
    {"ExternalDatasetList", GetE::ExternalDatasetList},
    {"ExpressionInfo", GetE::ExpressionInfo},
    {"GetUniqueAliasName", GetE::GetUniqueAliasName},
    {"IsUniqueAliasName", GetE::IsUniqueAliasName},
    {"PreDefinedExpression", GetE::PreDefinedExpression},
    {"PreDefinedExpressionNoBuild", GetE::PreDefinedExpressionNoBuild},
    {"ReferenceCount", GetE::ReferenceCount},
    {"Snapshot", GetE::Snapshot},
};

// Kept apart from GetE because several names, such as "DefaultDataset", can be both read and
// written with different work behind them.
enum class SetE {
    None,
    AddReferenceCount,
    SubtractReferenceCount,
    AddExternalDataset,
    DefaultDataset,
    DefaultDatasetPath,
    Path,
    DatasetChangedNotify,
    DatasetNeedsRefresh,
    DatasetDisconnect,
    DatasetReconnect,
    EnableExpressionUpdates,
    AutoDispExecuteDatasetCommands,
    ExecuteDatasetCommands,
};

const PVnameTableT<SetE> kSetNames = {
    {"AddReferenceCount", SetE::AddReferenceCount},
    {"SubtractReferenceCount", SetE::SubtractReferenceCount},
    {"AddExternalDataset", SetE::AddExternalDataset},
    {"DefaultDataset", SetE::DefaultDataset},
    {"DefaultDatasetPath", SetE::DefaultDatasetPath},
    {"Path", SetE::Path},
    {"DatasetChangedNotify", SetE::DatasetChangedNotify},
    {"DatasetNeedsRefresh", SetE::DatasetNeedsRefresh},
    {"DatasetDisconnect", SetE::DatasetDisconnect},
    {"DatasetReconnect", SetE::DatasetReconnect},
    {"EnableExpressionUpdates", SetE::EnableExpressionUpdates},
    {"AutoDispExecuteDatasetCommands", SetE::AutoDispExecuteDatasetCommands},
    {"ExecuteDatasetCommands", SetE::ExecuteDatasetCommands},
};

// The root's flag that holds the dataset notifications off while a link is replaced.
void setLinkChanging(int on) {
    // The hook is optional; without one the call does nothing.
    if (DataHooksT::Get().setDatasetLinkChanging) DataHooksT::Get().setDatasetLinkChanging(on);
}

// The result is allocated with new. The caller must put it into a list value or delete it.
PVvalT* newText(const StringC& s) {
    return new PVvalT(PVvalT::InitString(s));
}

// A list value of two lists.
void setTwoLists(PVvalT& out, const PVvalT::ListT& first, const PVvalT::ListT& second) {
    // The elements are handed over with the lists and are not deleted here.
    PVvalT::ListT both = {new PVvalT(), new PVvalT()};
    both[0]->SetList(first);
    both[1]->SetList(second);
    out.SetList(both);
}

} // namespace

PVdssObjC::PVdssObjC(const StringC& directory, const StringC& name) : defaultDataset_(name) {
    SetTypeName("DatasetServer");
    CreateDatasetLink(directory, name);
    // The link gets the directory itself, but the monitored path is its "data" folder: "/w/prj" is
    // watched as "/w/prj/data".
    MonitorDatasetDirectory(directory + StringC("/data"), name);
}

PVdssObjC::~PVdssObjC() {
    // The aliases are kids and hold the link by pointer, so they must go while it still exists.
    DeleteAllKids();
    IterIdC::InvalidateObject(this);
    // The equations go whether or not a link is connected, so a disconnected object leaks none.
    if (link_) link_->SetChangeNotification(0);
    // The list holds plain pointers, so each equation is deleted by hand, again before the link is
    // released.
    if (expressions_)
        for (PVexpressC* e : *expressions_)
            delete e;
    expressions_.reset();
    if (link_) link_->SetChangeNotification(1);
    link_.reset();
}

// The first call just makes the link. Later calls move the equations and aliases over to the new
// one.
void PVdssObjC::CreateDatasetLink(const StringC& directory, const StringC& name) {
    if (!link_) {
        link_ = NewDatasetLink(directory, name, this);
        return;
    }
    // Equations and aliases hold the link by pointer: they give their handles back to the old link
    // while it lives and register with the new one, so none is left on a deleted link.
    std::vector<PVexpressC*> holders = Aliases();
    if (expressions_) holders.insert(holders.end(), expressions_->begin(), expressions_->end());
    setLinkChanging(1);
    link_->SetChangeNotification(0);
    for (PVexpressC* e : holders)
        e->Set("DatasetDisconnect", PVvalT::Null());
    // The assignment releases the old link, so it must come after the disconnect loop.
    link_ = NewDatasetLink(directory, name, this);
    // The value carries a borrowed pointer; the dataset object remains the owner of the link.
    const PVvalT linkValue = PVvalT::InitVoidPtr(link_.get());
    for (PVexpressC* e : holders)
        e->Set("DatasetReconnect", linkValue);
    setLinkChanging(0);
}

StringC PVdssObjC::LinkName() const {
    return link_ ? link_->Name() : StringC();
}

bool PVdssObjC::GetContextFromHandle(const StringC& handleText) const {
    return link_ && link_->IsHandleOfContext(handleText);
}

// Appends without looking for the same pair, so a dataset added twice is listed twice.
void PVdssObjC::AddExternalDataset(const StringC& directory, const StringC& file) {
    externalDatasets_.emplace_back(directory, file);
}

// Gives two parallel lists, names and data types, where entry i of both belongs to the same
// equation.
int PVdssObjC::ExpressionList(PVvalT& out) {
    PVvalT::ListT names, types;
    if (expressions_)
        for (PVexpressC* e : *expressions_) {
            // Equations with usage kind 0 are left out of the list.
            if (!e->UsageKind()) continue;
            names.push_back(newText(e->Name()));
            // An equation that cannot be validated or has no descriptor is still listed, as real
            // (3).
            int32_t type = 3;
            // The index type 0 is reported as integer (2).
            if (e->ValidateHandle() && e->Info())
                type = e->Info()->GetLastDepType() == 0 ? 2 : e->Info()->GetLastDepType();
            types.push_back(new PVvalT(PVvalT::InitInt(type)));
        }
    setTwoLists(out, names, types);
    return 1;
}

// Gives null when there are no attributes. Otherwise it gives parallel lists of names and values
// or, for templates, one flat list of values, which is empty when no attribute is a template.
int PVdssObjC::AttributeLists(PVvalT& out, bool templatesOnly) {
    const AttrListT attributes = link_ ? link_->GetDatasetAttrList() : AttrListT();
    if (attributes.empty()) {
        out.SetNull();
        return 1;
    }
    PVvalT::ListT names, values;
    for (const auto& [name, value] : attributes) {
        if (templatesOnly && !(name == "DatasetTemplate")) continue;
        names.push_back(newText(name));
        values.push_back(newText(value));
    }
    if (templatesOnly) {
        out.SetList(values);
        // The names were not handed to the result in this branch, so they are freed here.
        for (PVvalT* n : names)
            delete n;
        return 1;
    }
    setTwoLists(out, names, values);
    return 1;
}

// Evaluates the server function what() on the text through a temporary equation: "S21" becomes
// "what(S21)". The answer has one line for each point, block after block.
int PVdssObjC::ExpressionInfo(PVvalT& out, const PVvalT& arg) {
    if (!arg.IsText()) return out.SetString(StringC()), 1;
    if (link_) link_->SetChangeNotification(0);
    std::string text;
    {
        // The equation lives in an inner scope so that it is destroyed before notifications are
        // switched on again. The unique name keeps it from clashing with an existing equation.
        PVexpressC e(link_.get(), MakeUniqueExpressionName("dsInfohfde38"),
                     StringC("what(" + arg.AsString().str() + ")"), PVexpressC::OrdinaryE);
        e.Activate();
        const NumberFormatT format = NumberFormatT::InitDefault();
        for (int b = 0; b < e.GetNumBlocks(); ++b)
            for (int p = 0; p < e.GetNumPoints(b); ++p)
                text += e.GetFormattedValue(b, p, format, PVexpressC::kDependent, StringC()).str() + "\n";
    }
    if (link_) link_->SetChangeNotification(1);
    return out.SetString(StringC(text)), 1;
}

int PVdssObjC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    switch (kGetNames.Find(name, GetE::None)) {
    case GetE::DefaultDataset:
        return out.SetString(defaultDataset_), 1;
    case GetE::DefaultDatasetPath:
        return out.SetString(defaultDatasetPath_), 1;
    case GetE::DatasetDataTypes:
        // A refresh that was only marked as needed is done now, so the summary is not read from
        // old contents.
        if (needsRefresh_) RefreshDatasetContents(0);
        return out.SetString(link_ ? link_->GetAnalysisSummaryText() : StringC()), 1;
    case GetE::DatasetAttributeList:
        return AttributeLists(out, false);
    case GetE::DatasetTemplateList:
        return AttributeLists(out, true);
    case GetE::ExpressionList:
        return ExpressionList(out);
    case GetE::ExternalDatasetList: {
        if (externalDatasets_.empty()) return out.SetNull(), 1;
        PVvalT::ListT directories, files;
        for (const auto& [directory, file] : externalDatasets_) {
            directories.push_back(newText(directory));
            files.push_back(newText(file));
        }
        setTwoLists(out, directories, files);
        return 1;
    }
    case GetE::ExpressionInfo:
        return ExpressionInfo(out, arg);
    case GetE::GetUniqueAliasName:
        return out.SetString(MakeUniqueExpressionName(arg.AsString())), 1;
    // The answer is also the return value, so a name already in use returns 0 although the output
    // is set.
    case GetE::IsUniqueAliasName: {
        int64_t index = 0;
        const int unique = CheckUniqueExpressionName(arg.AsString(), index);
        out.SetInt(unique);
        return unique;
    }
    case GetE::PreDefinedExpression:
    case GetE::PreDefinedExpressionNoBuild: {
        // Both names share this case, and the flag is true just for the one without "NoBuild".
        PVexpressC* e = PreDefinedExpression(arg.AsString(), name == "PreDefinedExpression");
        if (!e) return 0;
        out = PVvalT::InitVoidPtr(e);
        return 1;
    }
    case GetE::ReferenceCount:
        return out.SetInt(referenceCount_), 1;
    case GetE::Snapshot:
        // The integer 0 asks for the container's own snapshot.
        if (arg.IsInt(0)) break;
        return out.SetString(AliasSnapshot(arg)), 1;
    case GetE::None:
        break;
    }
    return PVcontainerC::Get(name, out, arg);
}

int PVdssObjC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    switch (kSetNames.Find(name, SetE::None)) {
    case SetE::AddReferenceCount:
        return ++referenceCount_, 1;
    case SetE::SubtractReferenceCount:
        return --referenceCount_, 1;
    case SetE::AddExternalDataset: {
        // Splits after the last slash or backslash, and the separator stays with the directory:
        // "/a/b/c.ds" gives "/a/b/" and "c.ds". Without a separator the directory is empty.
        const std::string path = value.AsString().str();
        const size_t cut = path.find_last_of("/\\");
        const size_t split = cut == std::string::npos ? 0 : cut + 1;
        AddExternalDataset(StringC(path.substr(0, split)), StringC(path.substr(split)));
        return 1;
    }
    case SetE::DefaultDataset:
        // The directory and the dataset name are passed together, so setting one of them hands the
        // current other one along.
        MonitorDatasetDirectory(defaultDatasetPath_, value.AsString());
        return 1;
    case SetE::DefaultDatasetPath:
        MonitorDatasetDirectory(value.AsString(), defaultDataset_);
        return 1;
    case SetE::Path:
        // The value is the directory above "data", as in the constructor, whereas
        // DefaultDatasetPath takes the full path.
        MonitorDatasetDirectory(value.AsString() + StringC("/data"), defaultDataset_);
        return 1;
    // Accepted without doing anything, which also keeps the name from reaching the container.
    case SetE::DatasetChangedNotify:
        return 1;
    case SetE::DatasetNeedsRefresh:
        // Leaves a mark and does no work; reading "DatasetDataTypes" carries out the refresh.
        return needsRefresh_ = 1, 1;
    case SetE::DatasetDisconnect:
        Disconnect();
        return 1;
    case SetE::DatasetReconnect:
        Reconnect();
        return 1;
    case SetE::EnableExpressionUpdates:
        if (link_) link_->SetChangeNotification(value.AsInt());
        return 1;
    case SetE::AutoDispExecuteDatasetCommands:
        // The result tells whether something was displayed, so 0 does not mean that the property
        // is unknown.
        return AutoDisplayDataset(value.AsInt() != 0, true);
    case SetE::ExecuteDatasetCommands:
        return AutoDisplayDataset(value.AsInt() != 0, false);
    case SetE::None:
        break;
    }
    return PVcontainerC::Set(name, value, arg, aux);
}

void PVdssObjC::Disconnect() {
    setLinkChanging(1);
    if (link_) link_->SetChangeNotification(0);
    // Stays set while there is no link, until Reconnect clears it.
    suppressRefresh_ = true;
    if (expressions_)
        for (PVexpressC* e : *expressions_)
            e->Set("DatasetDisconnect", PVvalT::Null());
    for (PVexpressC* alias : Aliases())
        alias->Set("DatasetDisconnect", PVvalT::Null());
    // Released last, after the equations and aliases have been told to let go of it.
    link_.reset();
    setLinkChanging(0);
}

// Counterpart of Disconnect. After it there is no link, so CreateDatasetLink just makes one and
// tells nobody; the loops at the end hand the new pointer to the equations and aliases.
void PVdssObjC::Reconnect() {
    setLinkChanging(1);
    // The link takes the directory part of the monitored path, since that path includes the "data"
    // folder.
    CreateDatasetLink(pvs_dir_name(defaultDatasetPath_), defaultDataset_);
    defaultDatasetSet_ = 0;
    MonitorDatasetDirectory(defaultDatasetPath_, defaultDataset_);
    setLinkChanging(0);
    suppressRefresh_ = false;
    // Refreshes and notifications are allowed again before the holders reconnect, so both are in
    // force while the holders register.
    if (link_) link_->SetChangeNotification(1);
    const PVvalT linkValue = PVvalT::InitVoidPtr(link_.get());
    if (expressions_)
        for (PVexpressC* e : *expressions_)
            e->Set("DatasetReconnect", linkValue);
    for (PVexpressC* alias : Aliases())
        alias->Set("DatasetReconnect", linkValue);
}
