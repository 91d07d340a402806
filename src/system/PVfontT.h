// Font records: a font name and the plot device's table of that font. Records are values; copies share
// the table, which stays loaded for the life of the process because views and texts keep copies.
#pragma once

#include "sys/StringC.h"

#include <vector>

class GFontTable;

class PVfontT {
public:
    // Kinds a record is made with.
    enum LoadKindE { HersheyE = 0, TrueTypeE = 1 };

    PVfontT() = default;
    // Loads the font: kind 1 as an outline (TrueType) font, any other kind as a Hershey table.
    PVfontT(const StringC& name, int kind);

    const StringC& Name() const { return name_; }
    const GFontTable* Table() const { return table_; }
    // 0 for an empty table, 2 for a stroke table, 1 for an outline font.
    int Kind() const;

    // Records are the same font when their names are equal.
    friend bool operator==(const PVfontT& a, const PVfontT& b) { return a.name_ == b.name_; }
    friend bool operator!=(const PVfontT& a, const PVfontT& b) { return !(a == b); }

private:
    StringC name_;
    const GFontTable* table_ = nullptr;
};

using PVfontListT = std::vector<PVfontT>;

// The fonts the plot device offers, in its order; names that are null or empty are skipped. The counts
// are the device's own.
struct PVfontListsT {
    PVfontListT trueType;
    PVfontListT hershey;
    int32_t trueTypeCount = 0;
    int32_t hersheyCount = 0;

    void Load();
    // The first outline record of that name, else the first Hershey record of it, else the first Hershey
    // record; an empty record when no Hershey table exists.
    PVfontT Find(const StringC& name) const;
};
