/*
 * Lets a command refer to a dataset through an alias kept in the current document's dataset
 * object. Both commands check their text and the document, then share one helper that settles a
 * free name, creates the alias and returns the name really used. An empty name from the helper
 * means failure and becomes an error reply. The second command also makes the dataset object
 * monitor a directory under that alias.
 */
#include "app/pvs_dataset_alias_commands.h"

#include "app/pvs_session_documents.h"
#include "data/PVdssObjC.h"
#include "system/PVsysC.h"
#include "system/pvs_arg_text.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"

#include <QStringList>

#include <string>
#include <vector>

namespace {

const char* const kNoDocument = "No current object. This command requires an current PVS object.";
const char* const kAliasFailed = "Failed to create the Dataset Alias.";

PVdssObjC* datasetOf(PVobjC* document) {
    return document && document->PageOwner() ? document->PageOwner()->GetDatasetObject() : nullptr;
}

// Makes the alias (its name made unique first) in the document's dataset object; the name used, or empty
// when no alias was made.
std::string addAlias(PVobjC* document, const std::string& name, const std::string& dataset) {
    PVdssObjC* dss = datasetOf(document);
    if (!dss) return std::string();
    StringC alias(name);
    // A taken name is replaced here, so callers must go on with the returned name and not the one
    // they passed.
    if (!dss->IsUniqueExpressionName(alias)) alias = dss->MakeUniqueExpressionName(alias);
    // The list is built from pointers to these two values, so they have to stay alive until GetNew
    // returns.
    PVvalT fields[] = {PVvalT::InitString(alias), PVvalT::InitString(StringC(dataset))};
    IterIdC it;
    if (!dss->GetNew("DatasetAlias", it, PVvalT::InitList({&fields[0], &fields[1]}), PVvalT::Null()))
        return std::string();
    document->Set("UpdateDefaultDatasetWindowPulldown", PVvalT::InitInt(0));
    return alias.str();
}

// Any spelling of the extension goes: "amp.Ds" gives "amp", while "amp.dat" stays whole.
std::string withoutDsExtension(const std::string& name) {
    return QString::fromStdString(name).endsWith(".ds", Qt::CaseInsensitive) ? name.substr(0, name.size() - 3)
                                                                             : name;
}

} // namespace

std::unique_ptr<GemxReplyT> pvs_gemx_add_dataset_alias(PVsysC* root, const GemxInC& event, int) {
    // Fields after the second are ignored. Quotes are stripped from the dataset only, not from the
    // alias.
    const QStringList fields = QString::fromUtf8(event.text ? event.text : "").split(';');
    if (!event.text || fields.size() < 2)
        return GemxReplyT::Error("This command requires the alias name and dataset.");
    PVobjC* document = root ? root->CurrentDocument() : nullptr;
    if (!document) return GemxReplyT::Error(kNoDocument);
    const std::string alias =
        addAlias(document, fields[0].toStdString(), pvs_strip_quotes(fields[1].toStdString()));
    return alias.empty() ? GemxReplyT::Error(kAliasFailed) : GemxReplyT::WithText(alias.c_str());
}

std::unique_ptr<GemxReplyT> pvs_gemx_default_dataset_alias(PVsysC* root, const GemxInC& event, int) {
    if (!event.text) return GemxReplyT::Error("This command requires the dataset name.");
    PVobjC* document = root ? root->CurrentDocument() : nullptr;
    if (!document) return GemxReplyT::Error(kNoDocument);
    StringC fileName, directory;
    root->SplitPathAndName(StringC(pvs_strip_quotes(event.text)), fileName, directory);
    // Only the alias loses the extension; the dataset keeps its full file name. The two parts are
    // joined without a separator, so the directory must still end in its slash.
    const std::string alias =
        addAlias(document, withoutDsExtension(fileName.str()), directory.str() + fileName.str());
    if (alias.empty()) return GemxReplyT::Error(kAliasFailed);
    // The monitored folder is "data" below the document's own path, and the name passed is the
    // alias with "$" in front, "$amp" for "amp". The dataset object is not null here, since the
    // alias was just made in it.
    datasetOf(document)->MonitorDatasetDirectory(StringC(pvs_document_text(document, "Path") + "/data"),
                                                 StringC("$" + alias));
    return GemxReplyT::Init();
}
