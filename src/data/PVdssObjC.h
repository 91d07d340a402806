// A document's connection to its data: the dataset link, the default dataset directory and name, the
// document's equations in name order, the dataset aliases (its kids), the predefined expressions that
// describe the default dataset and the external datasets added to the document.
#pragma once

#include "model/PVcontainerC.h"
#include "sys/StringC.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class DSScommC;
class PVexpressC;

class PVdssObjC : public PVcontainerC {
public:
    void* AsKind(PVkindKeyT key) override {
        return key == PVkindKey<PVdssObjC>() ? this : PVcontainerC::AsKind(key);
    }
    using ExpressionListT = std::vector<PVexpressC*>;
    // Iterator kinds of the equation relations.
    static constexpr int32_t kIterExpression = 1;
    static constexpr int32_t kIterPreDefined = 3;
    // The equation naming the tuner grid of a load-pull dataset; made by each automatic load-pull run.
    static constexpr const char* kGriddedDatasetEquation = "tuner_file_gridded_dataset";

    PVdssObjC(const StringC& directory, const StringC& name);
    ~PVdssObjC() override;

    int GetFirst(const StringC& relation, IterIdC& it) override;
    int GetNext(IterIdC& it) override;
    using PVcontainerC::GetNew;
    int GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) override;
    using PVcontainerC::GetIterOn;
    int GetIterOn(IterIdC& out, const StringC& relation, PVbaseC* object) override;
    int GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) override;
    int SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                PVvalT* aux = nullptr) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    void* NewIteratorPtr(const IterIdC& it) override;
    void DeleteIteratorPtr(IterIdC& it) override;

    // Replaces the link by the one the default "DssTransferMode" chooses.
    void CreateDatasetLink(const StringC& directory, const StringC& name);
    DSScommC* GetLink() const { return link_.get(); }
    // The link's name, by which page owners share this object; empty without a link.
    StringC LinkName() const;
    // The equations in ascending order of name; null before the first addition.
    const ExpressionListT* GetExpressions() const { return expressions_.get(); }
    // Owns the equation from now on and inserts it at its place by name.
    void AddExpression(PVexpressC* expression);
    // Deletes an equation without an alias file, taking it out of the vector; true when it was deleted.
    bool RemoveExpression(PVexpressC* expression);
    // Takes the equation out of the vector without deleting it; false when it is not there.
    bool TakeOut(PVexpressC* expression);
    int DeleteExpressionsWithPrefix(const StringC& prefix);
    // Binary search; index is a hint in and the found index out (0 when not found).
    bool LookupExpression(const StringC& name, size_t& position, int64_t& index) const;
    PVexpressC* FindExpression(const StringC& name) const;
    std::vector<StringC> GetExpressionNames() const;
    int IsUniqueExpressionName(const StringC& name);
    // 1 when no equation, alias, server expression or script word has the name.
    int CheckUniqueExpressionName(const StringC& name, int64_t& index);
    // A free, valid equation name made from the text.
    StringC MakeUniqueExpressionName(const StringC& text);
    void MakeUniqueExpressionName(StringC& out, const StringC& text) { out = MakeUniqueExpressionName(text); }
    // The name an object asked for when no equation holds it, else a free one made from it (noted).
    StringC FreeNameFor(const StringC& asked);
    // While names are noted (a template being read), each name an object asked for but had to leave to
    // another is kept with the name it took instead, the first time only: the rest of what was read
    // names it under the old name. End answers them and stops noting.
    void BeginNameNotes();
    std::map<std::string, std::string> EndNameNotes();
    void NoteNameTaken(const StringC& asked, const StringC& taken);
    void MonitorDatasetDirectory(const StringC& directory, const StringC& name);
    void MonitorDefaultDatasetDirectory();
    void ManagePreDefinedExpressions();
    void RefreshDatasetContents(int force);
    bool GetContextFromHandle(const StringC& handleText) const;
    void AddExternalDataset(const StringC& directory, const StringC& file);
    // The predefined expression of that name, made with the empty-string text when asked to and absent.
    PVexpressC* PreDefinedExpression(const StringC& name, bool build = false);
    // Raised while predefined expressions are rewritten: the dataset's contents are not rescanned then.
    void SetPreDefinedExpressionFlag(bool on) { suppressRefresh_ = on; }
    bool PreDefinedExpressionFlag() const { return suppressRefresh_; }

    const StringC& DefaultDataset() const { return defaultDataset_; }
    const StringC& DefaultDatasetPath() const { return defaultDatasetPath_; }
    int32_t ReferenceCount() const { return referenceCount_; }
    bool IsDefaultDatasetSet() const { return defaultDatasetSet_ != 0; }
    const std::vector<std::pair<StringC, StringC>>& ExternalDatasets() const { return externalDatasets_; }
    // The alias block of the document script (see the .cpp).
    StringC AliasSnapshot(const PVvalT& arg) const;

    // After a dataset load: acts on the display instructions among the default dataset's attributes
    // (PVdssObjAutoDisplay.cpp); 1 when something was inserted or plotted.
    int AutoDisplayDataset(bool announce, bool autoDisplay);
    // Runs a dataset's template statement into the current document as one undo step; 1 on success.
    static int InsertDatasetTemplate(const StringC& statement);
    static int ShowSimulationResultMessage(const StringC& text);
    // The automatic plots of a load-pull dataset (PVdssObjLoadPull.cpp) for its analysis flag, into an
    // empty document or one with content; 1 when something was plotted.
    int LoadPullAutoPlot(const StringC& flag, bool documentEmpty, bool autoDisplay);
    // The root's current document, or null.
    static PVbaseC* CurrentDocument();

private:
    void RemoveExpressionAt(size_t i);
    // Equation kinds 1 and 3: the first equation at or after position i of that relation.
    size_t NextOfKind(int32_t kind, size_t i) const;
    void PlaceExpressionHandle(IterIdC& it, int32_t kind, size_t i, const StringC& relation);
    int NewDatasetAlias(const PVvalT& value, IterIdC& it);
    // The dataset aliases in kid order.
    std::vector<PVexpressC*> Aliases() const;
    void Disconnect();
    void Reconnect();
    int ExpressionList(PVvalT& out);
    int ExpressionInfo(PVvalT& out, const PVvalT& arg);
    int AttributeLists(PVvalT& out, bool templatesOnly);

    std::unique_ptr<DSScommC> link_;
    std::unique_ptr<ExpressionListT> expressions_;
    // Per base name and first number, the number from which a free name was last searched for: those
    // below it were equations' names, and stay so until an equation leaves the list (which clears this).
    std::unordered_map<std::string, int64_t> uniqueFrom_;
    bool notingNames_ = false;
    std::map<std::string, std::string> nameNotes_;
    std::vector<std::pair<StringC, StringC>> externalDatasets_;
    StringC defaultDatasetPath_ = "./data";
    StringC defaultDataset_;
    int32_t referenceCount_ = 0;
    int32_t needsRefresh_ = 0;
    int32_t defaultDatasetSet_ = 0;
    bool suppressRefresh_ = false;
    int64_t lastModified_ = -1;
};
