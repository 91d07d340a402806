// A document's dataset object as the page owners use it: shared by reference count among the page owners
// that hold it, it keeps the dataset link, the default dataset path and name, the dataset aliases and the
// expressions registered on the link, in name order. A stand-in for the dataset subsystem's object that
// offers only what pages and page owners need.
#pragma once

#include "model/DSScommC.h"
#include "model/PVbaseC.h"

#include <memory>
#include <utility>
#include <vector>

class PVexpressC;

class PVdssObjC : public PVbaseC {
public:
    using ExpressionListT = std::vector<PVexpressC*>;

    PVdssObjC(const StringC& directory, const StringC& datasetName);
    ~PVdssObjC() override;

    // "ReferenceCount", "DefaultDatasetPath", "DefaultDataset"; other names go to the base.
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    // "AddReferenceCount", "SubtractReferenceCount", "DefaultDatasetPath", "DefaultDataset",
    // "DatasetDisconnect", "DatasetReconnect", "EnableExpressionUpdates"; other names go to the base.
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;

    DSScommC* GetLink() { return &link_; }
    int32_t ReferenceCount() const { return refCount_; }
    // The expression list in name order; null until the first expression is added.
    const ExpressionListT* Expressions() const { return expressions_.get(); }
    // Inserts in name order and takes ownership.
    void AddExpression(PVexpressC* expression);
    // Takes the expression out and deletes it; false when it is not in the list.
    bool RemoveExpression(PVexpressC* expression);
    // Puts the list back in name order after a rename.
    void SortExpressions();
    // A valid name made from the base (letters, "_" and non-leading digits kept, "X" when nothing is
    // left) with a numeric suffix counted up from 1 until no expression has that name.
    void MakeUniqueExpressionName(StringC& out, const StringC& base) const;
    // True when no expression and no ZSL word has that name.
    bool IsUniqueExpressionName(const StringC& name) const;
    PVexpressC* FindExpression(const StringC& name) const;
    void AddDatasetAlias(const StringC& directory, const StringC& file);
    const std::vector<std::pair<StringC, StringC>>& DatasetAliases() const { return aliases_; }
    void MonitorDatasetDirectory(const StringC& directory, const StringC& datasetName);
    const StringC& MonitoredDirectory() const { return monitored_; }
    const StringC& DefaultDatasetPath() const { return datasetPath_; }
    const StringC& DefaultDataset() const { return datasetName_; }
    bool UpdatesEnabled() const { return updatesEnabled_; }
    bool Connected() const { return connected_; }

private:
    DSScommC link_;
    StringC datasetPath_ = "./data";
    StringC datasetName_;
    StringC monitored_;
    std::unique_ptr<ExpressionListT> expressions_;
    std::vector<std::pair<StringC, StringC>> aliases_;
    int32_t refCount_ = 0;
    bool updatesEnabled_ = true;
    bool connected_ = true;
};
