// The debug link: four synthetic datasets computed from the point index, served without any dataset
// server, so that plots, traces and equations can be tried without simulation results. Every
// expression registered through it is the one process-wide debug expression.
#pragma once

#include "data/DSScommC.h"

class DatasetDebugC : public DSScommC {
public:
    // The directory is not used; the dataset names the synthetic dataset to serve.
    DatasetDebugC(const StringC& directory, const StringC& dataset);
    ~DatasetDebugC() override;

    // The handle every registration gives; each new debug link replaces it, so older ones go stale.
    static ExprHandleT DebugHandle();

    ExprHandleT RegisterExpression(const StringC& name, const StringC& text, int flag) override;
    int IsValidExpression(ExprHandleT handle) override;
    int UpdateExpression(const StringC& name, const StringC& text, ExprHandleT& handle, int flag) override;
    AvalPtrT GetDatasetList(const StringC& directory) override;
    NameTypeListT GetVariableList(const StringC& directory, const StringC& dataset, int flags) override;
    int64_t GetNumberOfPoints(ExprHandleT handle, const IndexVectorT& index) override;
    int ReadIndependentData(ExprHandleT handle, int type, const IndexVectorT& index, int64_t start,
                            int64_t count, void* out, std::vector<int32_t>& invalid,
                            int elementBytes) override;
    int ReadDependentData(ExprHandleT handle, int type, const IndexVectorT& index, int64_t start,
                          int64_t count, int numDependents, int depIndex, void* out,
                          std::vector<int32_t>& invalid, int32_t& traceColor, int elementBytes) override;
    void ChangeDefaultDataset(const StringC& directory, const StringC& dataset) override;
    int DeleteDataset(const StringC& directory, const StringC& dataset) override;
    int RenameDataset(const StringC& directory, const StringC& oldName, const StringC& newName) override;
    bool IsHandleOfContext(const StringC& handleText) override;
    ExprHandleT GetExpressionFromHandle(const StringC& handleText) override;
    ExprErrorT GetExpressionError(ExprHandleT handle) override;
    std::unique_ptr<ExpressInfoC> GetExpressInfo(ExprHandleT handle) override;

    const StringC& DebugDataset() const { return debugDataset_; }

private:
    StringC debugDataset_;
};
