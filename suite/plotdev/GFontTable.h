// Font tables of the plot device: stroke fonts from the Hershey files and outline fonts by family name
// through Qt and fontconfig.
#pragma once

#include <QString>
#include <memory>
#include <string>

class HersheyFont;

class GFontTable {
public:
    GFontTable();
    ~GFontTable();

    // Loads the stroke font table of that name ("hersheyroman", ...): 0 on success, -1 for an unknown
    // name or an unreadable file; the table is left empty then.
    int load_hershey_font_table(const char* name);
    // Loads an outline font family: 0 when the family exists, -1 otherwise (the table stays empty).
    int load_outline_font(const char* name);

    // -1 empty, 0 stroke font, 1 outline font.
    int kind() const;
    const std::string& name() const { return name_; }
    const HersheyFont* hershey() const { return hershey_.get(); }
    const QString& family() const { return family_; }

private:
    std::string name_;
    std::shared_ptr<const HersheyFont> hershey_;
    QString family_;
};

// Outline font families installed (fontconfig's list through Qt), `*count` of them; the array lives until
// the next call.
const char* const* gttfont_getFontList(int* count);
int gttfont_loadFont(GFontTable* table, const char* name);

// The stroke font tables: the first is always "hersheyroman", the default font.
int gftable_get_number_ascii_fonts();
// Name of table i (0-based); null outside the range.
const char* gftable_get_ascii_fonttable_name(int i);
// Folder of the Hershey files: $GPLOT_HERSHEY_DIR, else /usr/share/hershey-fonts.
QString gftable_hershey_dir();
