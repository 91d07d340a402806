// The predefined file equations a document keeps in its dataset object: the file's name, path, size and
// its modified and created times, rewritten whenever these change or the time formats do.
#include "view/PVobjC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/pvs_text_utils.h"
#include "view/PVpageOwnerC.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Keeps the dataset object's predefined-expression flag raised while it lives.
class PreDefinedScope {
public:
    // Accepts a null dataset object, so callers can open the scope without testing first;
    // constructor and destructor then do nothing.
    explicit PreDefinedScope(PVdssObjC* dss) : dss_(dss) {
        if (dss_) dss_->SetPreDefinedExpressionFlag(true);
    }
    // Lowers the flag to false instead of restoring its former value, so two scopes on one dataset
    // object must not nest: the inner one would lower the flag for the rest of the outer one.
    ~PreDefinedScope() {
        if (dss_) dss_->SetPreDefinedExpressionFlag(false);
    }
    PreDefinedScope(const PreDefinedScope&) = delete;
    PreDefinedScope& operator=(const PreDefinedScope&) = delete;

private:
    PVdssObjC* dss_;
};

// Removes one separator at most, of either kind: "/data/runs/" becomes "/data/runs", while
// "runs//" keeps one slash.
StringC withoutTrailingSeparator(const StringC& path) {
    std::string p = path.str();
    if (!p.empty() && (p.back() == '/' || p.back() == '\\')) p.pop_back();
    return StringC(p);
}

} // namespace

// Replaces the text of an expression the dataset object already hands out under this name. Without
// a dataset object or an expression the call is silently dropped. The text is taken as expression
// source, so a caller with a plain fact must quote it first.
void PVobjC::SetPreDefined(const char* name, const StringC& text) {
    PVdssObjC* dss = pageOwner_->GetDatasetObject();
    PVvalT found;
    if (!dss || !dss->Get("PreDefinedExpression", found, PVvalT::InitString(name))) return;
    if (auto* expression = static_cast<PVexpressC*>(found.GetPointer())) expression->SetExpressionText(text);
}

// The texts are written as string literals of the expression language, escaped like any script string,
// so a quote in a file name cannot end the literal early.
int PVobjC::ManagePreDefinedExpressions() {
    if (hasRealName_) {
        // The error_code overload reports a missing file without throwing; the size measured
        // earlier then stays.
        std::error_code ec;
        const auto size = std::filesystem::file_size((path_ + "/" + Name() + ".pvs").str(), ec);
        if (!ec) fileSize_ = StringC(std::to_string(size));
    }
    PreDefinedScope raised(pageOwner_->GetDatasetObject());
    const struct {
        const char* name;
        StringC text;
    } facts[] = {
        {"PVS_File_Name", Name()},
        {"PVS_File_Path", withoutTrailingSeparator(path_)},
        {"PVS_File_Modified_Time", fileModifiedTime_},
        {"PVS_File_Modified_Date", fileModifiedDate_},
        {"PVS_File_Modified_TimeZone", fileModifiedTimeZone_},
        {"PVS_File_Size", fileSize_},
        {"PVS_File_Created_Time", formatTimeText(createdTime_)},
        {"PVS_File_Created_Date", formatDateText(createdTime_)},
        {"PVS_File_Created_TimeZone", formatTimeZoneText(createdTime_)},
    };
    for (const auto& fact : facts)
        SetPreDefined(fact.name, quoteZslString(fact.text));
    return 1;
}

// The parsed time is stored even when it is -1, but the texts and equations then keep their old
// content and the answer is 0. A created time reaches its equations at once; a modified time only
// refreshes the three member texts, which ManagePreDefinedExpressions writes out later.
int PVobjC::SetFileTime(const PVvalT& value, bool created) {
    const PVtimeT t = parseIsoUtcTime(value.AsString(), timeZoneBiasSeconds());
    (created ? createdTime_ : modifiedTime_) = t;
    if (t == -1) return 0;
    if (created) {
        PreDefinedScope raised(pageOwner_->GetDatasetObject());
        SetPreDefined("PVS_File_Created_Time", quoteZslString(formatTimeText(t)));
        SetPreDefined("PVS_File_Created_Date", quoteZslString(formatDateText(t)));
        SetPreDefined("PVS_File_Created_TimeZone", quoteZslString(formatTimeZoneText(t)));
        return 1;
    }
    fileModifiedDate_ = formatDateText(t);
    fileModifiedTime_ = formatTimeText(t);
    fileModifiedTimeZone_ = formatTimeZoneText(t);
    return 1;
}

int PVobjC::RegisterUserPredefinedEquation(const PVvalT& name, const PVvalT& text) {
    PreDefinedScope raised(pageOwner_->GetDatasetObject());
    // The text goes in unquoted: here it is an expression, not a fact to be shown literally.
    SetPreDefined(name.AsString().c_str(), text.AsString());
    return 1;
}

int PVobjC::ResetTimeAndDateFormats(const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    // Sending each stored time through its ISO text makes SetFileTime format it anew.
    // ManagePreDefinedExpressions must come after both calls, since the modified texts reach the
    // dataset object only there.
    SetFileTime(PVvalT::InitString(formatIsoUtcTime(createdTime_)), true);
    SetFileTime(PVvalT::InitString(formatIsoUtcTime(modifiedTime_)), false);
    ManagePreDefinedExpressions();
    pageOwner_->Set("ResetTimeAndDateFormats", value, arg, aux);
    return RedrawDocumentWindows(pageOwner_.get());
}
