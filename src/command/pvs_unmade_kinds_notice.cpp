/*
 * Turns the factory's list of kinds it could not make into one warning text and shows it. Control
 * runs from pvs_tell_unmade_kinds, which collects the kinds, through the text builder, which puts
 * each kind into words and joins them; an empty text means no warning.
 */
#include "command/pvs_unmade_kinds_notice.h"

#include "model/PVgocFactoryC.h"
#include "system/pvs_user_messages.h"

#include <algorithm>

namespace {

// The words for a kind, plural; the legend's parts are its legend.
struct KindWordsT {
    const char* kind;
    const char* words;
};

constexpr KindWordsT kKindWords[] = {
    {"PolarPlot", "polar plots"},
    {"SmithChart", "Smith charts"},
    {"AntennaPlot", "antenna plots"},
    {"Listing", "list plots"},
    {"Legend", "legends"},
    {"LegendColumn", "legends"},
    {"LegendCell", "legends"},
    {"Marker", "markers"},
    {"Plot", "plots"},
    {"SliderPlot", "slider plots"},
    {"StackedPlot", "stacked plots"},
};

} // namespace

std::string pvs_kind_words(const StringC& kind) {
    for (const KindWordsT& row : kKindWords)
        if (kind == row.kind) return row.words;
    return kind.str();
}

std::string pvs_unmade_kinds_text(const std::string& fileName, const std::vector<StringC>& kinds) {
    std::vector<std::string> words;
    for (const StringC& kind : kinds) {
        std::string w = pvs_kind_words(kind);
        // Compared as words, not as kinds, since Legend and LegendCell both read "legends"; the
        // order of first appearance is kept.
        if (std::find(words.begin(), words.end(), w) == words.end()) words.push_back(std::move(w));
    }
    if (words.empty()) return {};
    std::string list = words.front();
    // Two entries give "plots and markers", three give "plots, markers and legends": just the last
    // one is joined with " and ".
    for (size_t i = 1; i < words.size(); ++i)
        list += (i + 1 == words.size() ? " and " : ", ") + words[i];
    const std::string holder = fileName.empty() ? "This document" : fileName;
    return holder + " holds " + list +
           ", which this version cannot show yet. They are left out of the window, and saving the document "
           "leaves them out of the file.";
}

void pvs_tell_unmade_kinds(const StringC& fileName) {
    const std::string text = pvs_unmade_kinds_text(fileName.str(), PVgocFactoryC::TakeUnmadeKinds());
    if (!text.empty()) showWarningNotice("Objects Not Shown", QString::fromStdString(text));
}
