// The dataset link of a document when the dataset server runs as a process of its own: every operation
// goes to the dataset-server client library, which owns the connection, the server contexts and the
// expression objects. The connection is made once per process, by the first link.
#pragma once

#include "data/DSScommC.h"

#include <utility>
#include <vector>

class DataServerC;

class DatasetServerC : public DSScommC {
public:
    // Without a connection to a dataset server the program cannot go on: the script function
    // "no_dataset_so_give_up" runs and the process ends with exit code 1.
    DatasetServerC(const StringC& directory, const StringC& dataset);
    ~DatasetServerC() override;

    // The maker that the link choice uses for separate-server documents.
    static std::unique_ptr<DSScommC> Make(const StringC& directory, const StringC& dataset);
    // True while the process's connection to the dataset server stands.
    static bool IsConnected();

    ExprHandleT RegisterExpression(const StringC& name, const StringC& text, int flag) override;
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
    int DeleteDataset(const StringC& directory, const StringC& dataset) override;
    int RenameDataset(const StringC& directory, const StringC& oldName, const StringC& newName) override;
    bool IsHandleOfContext(const StringC& handleText) override;
    ExprHandleT GetExpressionFromHandle(const StringC& handleText) override;
    ExprErrorT GetExpressionError(ExprHandleT handle) override;
    std::unique_ptr<ExpressInfoC> GetExpressInfo(ExprHandleT handle) override;
    int ResetDataset(const StringC& dataset) override;

    // The (start, count) of every client-library read that the last read call made.
    const std::vector<std::pair<int64_t, int64_t>>& ClientReads() const { return clientReads_; }

protected:
    int64_t CreateContext(const StringC& directory, const StringC& dataset) override;
    int ChangeContextDataset(const StringC& directory, const StringC& dataset) override;
    void ChangeContextNotification(int on) override;

private:
    // Reads count points in client reads of at most a block each, converting each block into out.
    // perPoint cells per point; point k of the wanted variable is cell k * perPoint + which.
    int ReadBlocks(ExprHandleT handle, bool independent, int type, const IndexVectorT& index, int64_t start,
                   int64_t count, int perPoint, int which, void* out, std::vector<int32_t>& invalid,
                   int elementBytes);

    std::vector<std::pair<int64_t, int64_t>> clientReads_;
};
