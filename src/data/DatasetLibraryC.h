// The dataset link of a document when the dataset server runs in this process: it calls the server's
// call interface directly. It knows its document's dataset object, registers constant expressions, and
// reads all dependents of one block from a single fetch.
#pragma once

#include "data/DSScommC.h"
#include "dataset/QYtypes.h"

#include <memory>

class DatasetLibraryC : public DSScommC {
public:
    DatasetLibraryC(const StringC& directory, const StringC& dataset, PVbaseC* owner);
    ~DatasetLibraryC() override;

    ExprHandleT RegisterExpression(const StringC& name, const StringC& text, int flag) override;
    bool IsUsedExpression(const StringC& text) override;
    ExprHandleT RegisterConstExpression(const StringC& name, const StringC& text) override;
    int IsValidExpression(ExprHandleT handle) override;
    int UpdateExpression(const StringC& name, const StringC& text, ExprHandleT& handle, int flag) override;
    void DeleteExpression(ExprHandleT handle) override;
    AvalPtrT GetDatasetList(const StringC& directory) override;
    NameTypeListT GetVariableList(const StringC& directory, const StringC& dataset, int flags) override;
    int64_t GetNumberOfPoints(ExprHandleT handle, const IndexVectorT& index) override;
    int ReadIndependentData(ExprHandleT handle, int type, const IndexVectorT& index, int64_t start,
                            int64_t count, void* out, std::vector<int32_t>& invalid,
                            int elementBytes) override;
    int ReadDependentData(ExprHandleT handle, int type, const IndexVectorT& index, int64_t start,
                          int64_t count, int numDependents, int depIndex, void* out,
                          std::vector<int32_t>& invalid, int32_t& traceColor, int elementBytes) override;
    std::shared_ptr<const void> LendReals(ExprHandleT handle, int indepFlag, const IndexVectorT& index, int64_t start,
                                          int64_t count, int numDependents, const double*& values,
                                          int32_t& traceColor, bool complex = false) override;
    void ChangeDefaultDataset(const StringC& directory, const StringC& dataset) override;
    int DeleteDataset(const StringC& directory, const StringC& dataset) override;
    int RenameDataset(const StringC& directory, const StringC& oldName, const StringC& newName) override;
    bool IsHandleOfContext(const StringC& handleText) override;
    ExprHandleT GetExpressionFromHandle(const StringC& handleText) override;
    ExprErrorT GetExpressionError(ExprHandleT handle) override;
    std::unique_ptr<ExpressInfoC> GetExpressInfo(ExprHandleT handle) override;
    void SetNotifyCallback(int kind, DSSnotifyFnT callback) override;
    StringC LookupAlias(const StringC& name) override;
    int ResetDataset(const StringC& dataset) override;

    // Reads of the server since the link was made (each block fetch counts once).
    int64_t Fetches() const { return fetches_; }
    bool HasCachedBlock() const { return dataBuffer_ != nullptr; }

protected:
    int64_t CreateContext(const StringC& directory, const StringC& dataset) override;
    int ChangeContextDataset(const StringC& directory, const StringC& dataset) override;
    void ChangeContextNotification(int on) override;

private:
    // The block the cache holds.
    struct BlockKeyT {
        ExprHandleT handle = nullptr;
        IndexVectorT index;
        int64_t start = 0, count = 0;
        int dependents = 0;
        bool operator==(const BlockKeyT& o) const {
            return handle == o.handle && index == o.index && start == o.start && count == o.count &&
                   dependents == o.dependents;
        }
    };

    // Fills dataBuffer with count points of all d dependents; 1 on success. A cached block of the same
    // read is used again.
    int FetchData(ExprHandleT handle, int type, const IndexVectorT& index, int64_t start, int64_t count,
                  int d);
    // The values of the only dependent into out, a block of cells at a time; 1 on success.
    int ReadDependentBlocks(ExprHandleT handle, int type, const IndexVectorT& index, int64_t start, int64_t count,
                            void* out, std::vector<int32_t>& invalid, int elementBytes);
    void DropCache();

    std::unique_ptr<QYcellT[]> dataBuffer_;
    BlockKeyT cachedBlock_;
    int64_t fetches_ = 0;
};
