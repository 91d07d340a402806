#include "system/PVfontT.h"

#include "plotdev/GFontTable.h"

#include <map>
#include <memory>
#include <utility>

namespace {

// Tables are loaded once per name and kind and kept until the process ends: records copied into views
// and texts point at them, also after the registry that loaded them is gone.
const GFontTable* loadedTable(const StringC& name, int kind) {
    static std::map<std::pair<int, std::string>, std::unique_ptr<GFontTable>> tables;
    int loadKind = kind == PVfontT::TrueTypeE ? PVfontT::TrueTypeE : PVfontT::HersheyE;
    auto [it, inserted] = tables.try_emplace({loadKind, name.str()});
    if (inserted) {
        it->second = std::make_unique<GFontTable>();
        // A font that does not load leaves an empty table, whose kind says so.
        if (loadKind == PVfontT::TrueTypeE)
            gttfont_loadFont(it->second.get(), name.c_str());
        else
            it->second->load_hershey_font_table(name.c_str());
    }
    return it->second.get();
}

} // namespace

PVfontT::PVfontT(const StringC& name, int kind) : name_(name), table_(loadedTable(name, kind)) {}

int PVfontT::Kind() const {
    if (!table_) return 0;
    switch (table_->kind()) {
    case -1:
        return 0;
    case 0:
        return 2;
    default:
        return 1;
    }
}

void PVfontListsT::Load() {
    trueType.clear();
    hershey.clear();
    int count = 0;
    const char* const* names = gttfont_getFontList(&count);
    trueTypeCount = count;
    for (int i = 0; i < count; ++i)
        if (names && names[i] && *names[i]) trueType.emplace_back(StringC(names[i]), PVfontT::TrueTypeE);
    hersheyCount = gftable_get_number_ascii_fonts();
    for (int i = 0; i < hersheyCount; ++i)
        if (const char* name = gftable_get_ascii_fonttable_name(i); name && *name)
            hershey.emplace_back(StringC(name), PVfontT::HersheyE);
}

PVfontT PVfontListsT::Find(const StringC& name) const {
    for (const PVfontListT* list : {&trueType, &hershey})
        for (const PVfontT& font : *list)
            if (font.Name() == name) return font;
    return hershey.empty() ? PVfontT() : hershey.front();
}
