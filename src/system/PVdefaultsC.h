// The defaults registry: the one process-wide store of default settings (global defaults, one record of
// defaults per GO type, the key map and the font lists), built from built-in values and the settings of
// the configuration environment, then changed by defaults files and scripts through the property
// protocol. The object model and the views reach it through PVdefaultsI, which it installs while alive.
#pragma once

#include "model/PVbaseC.h"
#include "model/PVdefaultsI.h"
#include "model/PVpropsC.h"
#include "system/PVfontT.h"
#include "system/PVgoDefC.h"

#include <array>
#include <cstdint>
#include <memory>

struct GuiEnvT;

class PVdefaultsC : public PVbaseC, public PVdefaultsI {
public:
    // Builds the registry and installs it as the process-wide one.
    PVdefaultsC();
    // Rewrites the user defaults file (when one is named) while everything still exists, then uninstalls.
    ~PVdefaultsC() override;
    PVdefaultsC(const PVdefaultsC&) = delete;

    // PVdefaultsI
    PVvalT& GetDefault(PVvalT& out, int32_t goType, const StringC& name, const PVvalT& param) override;
    int SetGlobalDefault(const StringC& name, const PVvalT& value) override;
    int32_t GetWinFGColor() const override;
    const GFontTable* FindFontTable(const StringC& name) const override;
    int32_t DatasetBusyState() const override { return datasetBusy_; }
    void SetDatasetBusyState(int32_t state) override { datasetBusy_ = state; }
    PVbaseC* AsObject() override { return this; }

    // "WinFGColor" of the process-wide registry; 0 without one.
    static int32_t& GetWinFGColor(int32_t& out);

    // Fonts.
    PVfontT& FindFont(PVfontT& out, const StringC& name) const;
    PVfontT& GetFont(PVfontT& out) const;
    const PVfontListT& HersheyFonts() const { return fonts_.hershey; }
    const PVfontListT& TrueTypeFonts() const { return fonts_.trueType; }
    int32_t FontCount() const { return fonts_.hersheyCount + fonts_.trueTypeCount; }

    // The record of a GO type 0..40, or null.
    PVgoDefC* Record(int32_t goType) const;
    const PVpropsC& KeyMap() const { return keyMap_; }
    // The script text of the global defaults.
    StringC Snapshot(const StringC& variable) const;

    int GetFirst(const StringC& relation, IterIdC& it) override;
    int GetNext(IterIdC& it) override;
    int GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) override;
    using PVbaseC::GetNew;
    int GetIterOn(IterIdC& out, const StringC& relation, PVbaseC* object) override;
    using PVbaseC::GetIterOn;
    int GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                PVvalT* aux = nullptr) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    void* NewIteratorPtr(const IterIdC& it) override;
    void DeleteIteratorPtr(IterIdC& it) override;

private:
    void AddGlobalDefaults(PVgoDefInputsT& inputs);
    void WriteUserDefaultsFile();
    // The record a handle of ours designates, or null.
    PVgoDefC* DesignatedRecord(const IterIdC& it) const;
    void PlaceOnRecord(IterIdC& it, const StringC& relation, int32_t index);

    std::array<std::unique_ptr<PVgoDefC>, PVgoDefC::kTypeCount> records_;
    PVpropsC keyMap_;
    GuiEnvT* env_ = nullptr;
    PVfontListsT fonts_;
    int32_t datasetBusy_ = 0;
};

// The process-wide registry: null before start-up and after shut-down.
extern PVdefaultsC* pvsDefaultsRegistry;
