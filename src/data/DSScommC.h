// The dataset link: the one interface through which the program talks to datasets. It registers
// expressions over dataset variables, evaluates them, reads their data, lists datasets and variables and
// manages datasets. Each kind of link (a separate server, the in-process server, the synthetic debug
// datasets) derives from it; the base answers "nothing there" and supplies what is built only from the
// other operations, the alias resolution of dataset names and the bookkeeping every server link shares.
#pragma once

#include "data/DSStypes.h"
#include "data/NameTypePairC.h"
#include "sys/StringC.h"

#include <cstdint>
#include <memory>

class PVbaseC;
struct DatasetAnalysisT;
struct DatasetNameInfo;
class ExpressInfoC;

class DSScommC {
public:
    virtual ~DSScommC();
    DSScommC(const DSScommC&) = delete;
    DSScommC& operator=(const DSScommC&) = delete;

    // name is the expression's name, text its expression; the flag belongs to the server.
    virtual ExprHandleT RegisterExpression(const StringC& name, const StringC& text, int flag);
    virtual bool IsUsedExpression(const StringC& text);
    virtual ExprHandleT RegisterConstExpression(const StringC& name, const StringC& text);
    // Non-zero when the expression evaluates.
    virtual int IsValidExpression(ExprHandleT handle);
    // Rebinds the handle to a new text; non-zero on success.
    virtual int UpdateExpression(const StringC& name, const StringC& text, ExprHandleT& handle, int flag);
    virtual void DeleteExpression(ExprHandleT handle);
    // A new list of the dataset names of the directory.
    virtual AvalPtrT GetDatasetList(const StringC& directory);
    // flags: bit 1 all variables, bit 2 abbreviated names, bit 4 sorted by name, bit 8 the names a user
    // plots (PlotNames).
    virtual NameTypeListT GetVariableList(const StringC& directory, const StringC& dataset, int flags);
    // Points of the next sweep level below the fixed ones of the index vector; 0 on failure.
    virtual int64_t GetNumberOfPoints(ExprHandleT handle, const IndexVectorT& index);
    // Reads count points from start into out, laid out by type (0 point indices, 1 and 2 32-bit ints,
    // 3 doubles, 4 pairs of doubles, 5 pointers to StringC, 6 pointers to buffers of elementBytes
    // bytes). The index of every invalid point, counted from the first one read, goes to invalid.
    // Non-zero on success.
    virtual int ReadIndependentData(ExprHandleT handle, int type, const IndexVectorT& index, int64_t start,
                                    int64_t count, void* out, std::vector<int32_t>& invalid,
                                    int elementBytes);
    // As ReadIndependentData, for dependent depIndex of numDependents; traceColor receives the result's
    // "TraceColor" attribute when it has one.
    virtual int ReadDependentData(ExprHandleT handle, int type, const IndexVectorT& index, int64_t start,
                                  int64_t count, int numDependents, int depIndex, void* out,
                                  std::vector<int32_t>& invalid, int32_t& traceColor, int elementBytes);
    // The real values of one side of a node without a copy, where the link holds them in this process:
    // values receives the first of count from start and the answer keeps them alive; null when they
    // cannot be lent (another type, several dependents, a server in another process). With complex, a
    // complex side is lent as pairs (real, imaginary). A lent dependent
    // also gives its "TraceColor" attribute to traceColor.
    virtual std::shared_ptr<const void> LendReals(ExprHandleT handle, int indepFlag, const IndexVectorT& index,
                                                  int64_t start, int64_t count, int numDependents,
                                                  const double*& values, int32_t& traceColor,
                                                  bool complex = false);
    virtual void ChangeDefaultDataset(const StringC& directory, const StringC& dataset);
    // Non-zero on success.
    virtual int DeleteDataset(const StringC& directory, const StringC& dataset);
    virtual int RenameDataset(const StringC& directory, const StringC& oldName, const StringC& newName);
    // True when the handle named by the text belongs to this link's context.
    virtual bool IsHandleOfContext(const StringC& handleText);
    virtual ExprHandleT GetExpressionFromHandle(const StringC& handleText);
    // 0 turns dataset-change notices off, 1 on; calls nest.
    virtual void SetChangeNotification(int on);
    virtual ExprErrorT GetExpressionError(ExprHandleT handle);
    // A descriptor of the result of an expression text that is not kept; null when it does not evaluate.
    virtual std::unique_ptr<ExpressInfoC> GetNewExpressInfo(const StringC& text);
    virtual std::unique_ptr<ExpressInfoC> GetExpressInfo(ExprHandleT handle);
    // The (attribute, value) pairs that simulators store in internal variables of the default dataset.
    virtual AttrListT GetDatasetAttrList();
    // kind 1 to 4.
    virtual void SetNotifyCallback(int kind, DSSnotifyFnT callback);
    virtual StringC LookupAlias(const StringC& name);
    virtual int ResetDataset(const StringC& dataset);
    // A new list of three booleans: the data manager knows the file, it is usable, the file exists.
    virtual AvalPtrT GetDatasetFileStatus(const StringC& directory, const StringC& dataset);

    // A dataset name "$alias" of the current document becomes the alias's file, split into
    // directory and name; anything else is left as it is.
    static void ResolveDatasetAlias(StringC& dataset, StringC& directory);
    // Appends a pair for every usable variable of the record; a null record changes nothing.
    static void ConvertNameInfo(const DatasetNameInfo* record, NameTypeListT& list);
    static void AlphabetizeVartypeList(NameTypeListT& list);
    // Flag of GetVariableList: the names a user plots, each the whole name of a variable that evaluates as
    // it stands (no abbreviation), arrays as their elements, network parameters as equations write them.
    static constexpr int kPlotNamesFlag = 8;
    // A network parameter element "S[2,1]" (one letter, indices 1 to 9) as "S21", which equations read as
    // the same variable; any other name as it is.
    static StringC PlotName(const StringC& name);
    static void PlotNames(NameTypeListT& list);
    // Replaces every name by the shortest dotted tail that tells it apart from the others, from the
    // reserved names i, v, p and noise and from the names of the owner's equations.
    void AbbreviateVariableList(NameTypeListT& list) const;
    // Rebuilds the analysis summary of a dataset from its variable list.
    void ScanDatasetAnalyses(const StringC& dataset, const StringC& directory);
    // The summary text of the last scan; empty without one.
    StringC GetAnalysisSummaryText() const;
    const DatasetAnalysisT* Analysis() const { return analysis_.get(); }

    const StringC& Name() const { return name_; }
    int64_t Context() const { return context_; }
    bool HasContext() const { return contextValid_ != 0; }
    int32_t NoticeDepth() const { return noticeDepth_; }
    // The document's dataset object; only the in-process link knows it.
    PVbaseC* Owner() const { return owner_; }

protected:
    DSScommC();

    // Appends the next link number to the name ("DSS1", "DSS2", ...).
    void TakeLinkNumber();
    // One trailing "/" or "\" goes.
    static void StripTrailingSeparator(StringC& directory);
    // An empty directory becomes "."; one trailing "/" or "\" goes.
    static void TrimDirectory(StringC& directory);
    // What links that talk to a server do at construction: resolve an alias in the dataset name, take a
    // link number, tidy the directory and create the server context.
    void Connect(StringC directory, StringC dataset);
    void SetOwner(PVbaseC* owner) { owner_ = owner; }
    // The current document's dataset object, or null.
    static PVbaseC* CurrentDatasetObject();

    // The server's side of the shared bookkeeping; a link without a server keeps these.
    // A new context for (directory, dataset), or -1.
    virtual int64_t CreateContext(const StringC& directory, const StringC& dataset);
    // Tells the server the context's new default dataset; non-zero on success.
    virtual int ChangeContextDataset(const StringC& directory, const StringC& dataset);
    // Tells the server to send (1) or hold (0) the context's change notices.
    virtual void ChangeContextNotification(int on);

private:
    StringC name_ = "DSS";
    int64_t context_ = -1;
    int32_t contextValid_ = 0;
    int32_t noticeDepth_ = 1;
    PVbaseC* owner_ = nullptr;
    std::unique_ptr<DatasetAnalysisT> analysis_;
};
