/*
 * Turns a font name into either a Hershey stroke font, found in a fixed table and parsed from its
 * file, or an outline family known to Qt's font database. Both loaders empty the table first and
 * fill in one of the two only on success, so a table never holds both kinds and a failed load
 * leaves it empty; kind() relies on that. Parsed Hershey files stay in a process-wide cache, and
 * tables share them by shared_ptr.
 */
#include "plotdev/GFontTable.h"

#include "plotdev/HersheyFont.h"

#include <QFontDatabase>
#include <QHash>
#include <vector>

namespace {

struct HersheyTableT {
    const char* name;
    const char* file;
};

// Table names and the Hershey files they read; the first is the default font.
constexpr HersheyTableT kHersheyTables[] = {
    {"hersheyroman", "rowmans.jhf"},    {"hersheyromand", "rowmand.jhf"},  {"hersheyromant", "rowmant.jhf"},
    {"hersheyfutural", "futural.jhf"},  {"hersheyfuturam", "futuram.jhf"}, {"hersheyscript", "scripts.jhf"},
    {"hersheyscriptc", "scriptc.jhf"},  {"hersheycursive", "cursive.jhf"}, {"hersheygreek", "greek.jhf"},
    {"hersheygothic", "gothiceng.jhf"}, {"hersheytimes", "timesr.jhf"},    {"hersheytimesb", "timesrb.jhf"},
    {"hersheytimesi", "timesi.jhf"},    {"hersheytimesib", "timesib.jhf"},
};

// Parsed files are shared by every table that loads them.
std::shared_ptr<const HersheyFont> cachedHershey(const QString& path) {
    static QHash<QString, std::shared_ptr<const HersheyFont>> cache;
    auto it = cache.find(path);
    if (it != cache.end()) return it.value();
    auto font = HersheyFont::load(path, nullptr);
    // Failed loads are not stored, so a later call tries the file again. The key is the full path,
    // so another Hershey folder gets its own entries.
    if (font) cache.insert(path, font);
    return font;
}

} // namespace

GFontTable::GFontTable() = default;
GFontTable::~GFontTable() = default;

int GFontTable::load_hershey_font_table(const char* name) {
    hershey_.reset();
    family_.clear();
    name_.clear();
    if (!name) return -1;
    for (const HersheyTableT& t : kHersheyTables) {
        // The match is exact and case-sensitive, unlike the outline family lookup.
        if (std::string(name) != t.name) continue;
        hershey_ = cachedHershey(gftable_hershey_dir() + "/" + t.file);
        if (!hershey_) return -1;
        name_ = name;
        return 0;
    }
    return -1;
}

int GFontTable::load_outline_font(const char* name) {
    hershey_.reset();
    family_.clear();
    name_.clear();
    if (!name || !*name) return -1;
    const QString family = QString::fromUtf8(name);
    if (!QFontDatabase().families().contains(family, Qt::CaseInsensitive)) return -1;
    // Keeps the caller's spelling, which may differ in case from the database's.
    family_ = family;
    name_ = name;
    return 0;
}

int GFontTable::kind() const {
    if (hershey_) return 0;
    return family_.isEmpty() ? -1 : 1;
}

const char* const* gttfont_getFontList(int* count) {
    static std::vector<std::string> names;
    static std::vector<const char*> pointers;
    names.clear();
    pointers.clear();
    for (const QString& f : QFontDatabase().families())
        names.push_back(f.toStdString());
    // Pointers are taken only once names is complete: growing that vector moves its strings and
    // could leave earlier c_str() pointers dangling.
    for (const std::string& n : names)
        pointers.push_back(n.c_str());
    if (count) *count = static_cast<int>(pointers.size());
    return pointers.data();
}

int gttfont_loadFont(GFontTable* table, const char* name) {
    return table ? table->load_outline_font(name) : -1;
}

int gftable_get_number_ascii_fonts() {
    return static_cast<int>(sizeof(kHersheyTables) / sizeof(kHersheyTables[0]));
}

const char* gftable_get_ascii_fonttable_name(int i) {
    if (i < 0 || i >= gftable_get_number_ascii_fonts()) return nullptr;
    return kHersheyTables[i].name;
}

QString gftable_hershey_dir() {
    // Read on each call; a variable set to nothing counts as unset.
    const QString env = qEnvironmentVariable("GPLOT_HERSHEY_DIR");
    return env.isEmpty() ? QStringLiteral("/usr/share/hershey-fonts") : env;
}
