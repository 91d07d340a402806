// The dataset link's base: default answers, link names, contexts and the nesting of change notices.
#include "data/DSScommC.h"

#include "data/DSStraceC.h"
#include "data/DatasetAnalysisT.h"
#include "data/ExpressInfoC.h"

#include <string>

namespace {

// Advanced by every link that takes a number, so link names stay unique in the process.
int64_t gLinkCounter = 1;

} // namespace

DSScommC::DSScommC() = default;

DSScommC::~DSScommC() = default;

// The default answers from here on describe a link with no data: null handles, zero counts and
// empty lists, with nothing written to the out parameters.
ExprHandleT DSScommC::RegisterExpression(const StringC&, const StringC&, int) {
    return nullptr;
}

bool DSScommC::IsUsedExpression(const StringC&) {
    return false;
}

ExprHandleT DSScommC::RegisterConstExpression(const StringC&, const StringC&) {
    return nullptr;
}

int DSScommC::IsValidExpression(ExprHandleT) {
    return 0;
}

int DSScommC::UpdateExpression(const StringC&, const StringC&, ExprHandleT&, int) {
    return 0;
}

void DSScommC::DeleteExpression(ExprHandleT) {}

AvalPtrT DSScommC::GetDatasetList(const StringC&) {
    return AvalPtrT(aval_create_list(0));
}

NameTypeListT DSScommC::GetVariableList(const StringC&, const StringC&, int) {
    return {};
}

int64_t DSScommC::GetNumberOfPoints(ExprHandleT, const IndexVectorT&) {
    return 0;
}

int DSScommC::ReadIndependentData(ExprHandleT, int, const IndexVectorT&, int64_t, int64_t, void*,
                                  std::vector<int32_t>&, int) {
    return 0;
}

std::shared_ptr<const void> DSScommC::LendReals(ExprHandleT, int, const IndexVectorT&, int64_t, int64_t, int,
                                                const double*&, int32_t&, bool) {
    return nullptr;
}

int DSScommC::ReadDependentData(ExprHandleT, int, const IndexVectorT&, int64_t, int64_t, int, int, void*,
                                std::vector<int32_t>&, int32_t&, int) {
    return 0;
}

void DSScommC::ChangeDefaultDataset(const StringC& directory, const StringC& dataset) {
    StringC dir = directory;
    StringC name = dataset;
    // The alias comes first, since it may replace the directory as well as the name; the separator
    // is then stripped from whichever directory is left.
    ResolveDatasetAlias(name, dir);
    StripTrailingSeparator(dir);
    if (!contextValid_) {
        const int64_t id = CreateContext(dir, name);
        // contextValid_ stays 0, so the next call tries to create the context again.
        if (id == -1) return;
        context_ = id;
        contextValid_ = 1;
    }
    ChangeContextDataset(dir, name);
}

int DSScommC::DeleteDataset(const StringC&, const StringC&) {
    return 0;
}

int DSScommC::RenameDataset(const StringC&, const StringC&, const StringC&) {
    DSStraceC trace("DSScommC::RenameDataset");
    return 0;
}

bool DSScommC::IsHandleOfContext(const StringC&) {
    return false;
}

ExprHandleT DSScommC::GetExpressionFromHandle(const StringC&) {
    return nullptr;
}

// Counts nested requests so that just the outermost pair reaches the context: on, on, off, off
// takes the depth through 1, 2, 1, 0 and switches at the first and the last. Calls made before
// there is a context are not counted.
void DSScommC::SetChangeNotification(int on) {
    if (!contextValid_) return;
    if (on == 0) {
        if (noticeDepth_-- == 1) ChangeContextNotification(0);
    } else if (noticeDepth_++ == 0 && on == 1) {
        ChangeContextNotification(1);
    }
}

ExprErrorT DSScommC::GetExpressionError(ExprHandleT) {
    return ExprErrorT();
}

std::unique_ptr<ExpressInfoC> DSScommC::GetExpressInfo(ExprHandleT) {
    return nullptr;
}

void DSScommC::SetNotifyCallback(int, DSSnotifyFnT) {}

StringC DSScommC::LookupAlias(const StringC&) {
    return StringC();
}

int DSScommC::ResetDataset(const StringC&) {
    return 1;
}

// Appends to the name, so a second call on the same link would add a second number: with the
// counter at 1, "link" would become "link1" and then "link12".
void DSScommC::TakeLinkNumber() {
    name_ += std::to_string(gLinkCounter++);
}

// Takes off one separator at most: "/data/" becomes "/data", and "/data//" becomes "/data/".
void DSScommC::StripTrailingSeparator(StringC& directory) {
    // A lone separator is the root folder and stays.
    if (directory.length() < 2) return;
    const char last = directory.str().back();
    if (last == '/' || last == '\\') directory.str().pop_back();
}

// Connect uses this to turn an empty directory into the working one; ChangeDefaultDataset strips
// alone and passes an empty one on as it is.
void DSScommC::TrimDirectory(StringC& directory) {
    if (directory.IsEmpty())
        directory = ".";
    else
        StripTrailingSeparator(directory);
}

// The parameters are copies because alias and trimming rewrite them. The link number is taken
// before the context is created, so it is spent even when creation fails.
void DSScommC::Connect(StringC directory, StringC dataset) {
    ResolveDatasetAlias(dataset, directory);
    TakeLinkNumber();
    TrimDirectory(directory);
    const int64_t id = CreateContext(directory, dataset);
    if (id == -1) return;
    context_ = id;
    contextValid_ = 1;
}

// -1 is the mark of failure that Connect and ChangeDefaultDataset test for, so with this default a
// link gets no context.
int64_t DSScommC::CreateContext(const StringC&, const StringC&) {
    return -1;
}

int DSScommC::ChangeContextDataset(const StringC&, const StringC&) {
    return 0;
}

void DSScommC::ChangeContextNotification(int) {}
