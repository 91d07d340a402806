// Classification of a dataset's variables into analyses and the summary text.
#include "data/DatasetAnalysisT.h"

#include <QString>

#include <string>

namespace {

// A data-file group: the dataset file holds a frequency and S-parameters under one stem.
struct DataFileFormT {
    const char* stem;
    // Length of the stem with its final dot; Classify keeps it as prefixLength, and
    // MatchDataFileGroup finds the form again by it.
    int64_t groupLength;
};
constexpr DataFileFormT kDataFileForms[] = {{"DISCRETEDATA.", 13}, {"DATA.", 5}, {"SIMULATION.", 11}};

// Names containing the marker belong to the analysis, tried in order.
struct MarkerT {
    const char* marker;
    int32_t kind;
};
constexpr MarkerT kMarkers[] = {{".AC.", DatasetAnalysisT::AcE},
                                {".DC.", DatasetAnalysisT::DcE},
                                {".SP.", DatasetAnalysisT::SpE},
                                {".TRAN.", DatasetAnalysisT::TranE}};
// Tried only after the .HB. test: X.ENV.HB.V counts as HB, while X.ENV.V counts as ENV.
constexpr MarkerT kLateMarkers[] = {{".ENV.", DatasetAnalysisT::EnvE}, {".LSSP.", DatasetAnalysisT::LsspE}};

// Harmonic-balance names, tried in order; "starts" tells a prefix test from a containment test.
struct HbFormT {
    const char* text;
    bool starts;
    int32_t kind;
};
constexpr HbFormT kHbForms[] = {{".ENV1.HB.", false, DatasetAnalysisT::EnvE},
                                {"ENV1.HB.", true, DatasetAnalysisT::EnvE},
                                {".LSSP1.HB.", false, DatasetAnalysisT::LsspE},
                                {"LSSP1.HB.", true, DatasetAnalysisT::LsspE}};

// Entries of the summary text in their order.
struct SummaryEntryT {
    int32_t kind;
    const char* text;
};
constexpr SummaryEntryT kSummary[] = {{DatasetAnalysisT::AcE, " AC"},   {DatasetAnalysisT::DcE, " DC"},
                                      {DatasetAnalysisT::HbE, " HB"},   {DatasetAnalysisT::TranE, " TRAN"},
                                      {DatasetAnalysisT::EnvE, " ENV"}, {DatasetAnalysisT::LsspE, " LSSP"},
                                      {DatasetAnalysisT::SpE, " SP"},   {DatasetAnalysisT::EmspE, " EMSP"}};

// The position is the server's code and the value the index: code 8 gives 1 (AC), code 1 gives 3
// (SP). Codes 4, 6 and 7 give indices 6, 8 and 9, for which the summary has no text.
constexpr int32_t kCodeToIndex[] = {0, 3, 4, 7, 6, 5, 8, 9, 1, 2};

bool startsWith(const std::string& s, const std::string& p) {
    return s.compare(0, p.size(), p) == 0;
}

bool has(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

} // namespace

void DatasetAnalysisT::Reset() {
    for (int32_t& f : flags)
        f = 0;
    sp2 = 0;
    prefix = ".SP.";
    kind = SpE;
    prefixLength = 4;
}

int32_t DatasetAnalysisT::IndexOfCode(int code) {
    return code >= 1 && code <= 9 ? kCodeToIndex[code] : 0;
}

void DatasetAnalysisT::AddVariable(int32_t analysisIndex, const StringC& name) {
    // The upper bound is the size of flags. Index 0 or one out of range falls through to the name,
    // and a given index leaves the remembered prefix as it was.
    if (analysisIndex > 0 && analysisIndex < 12) {
        flags[analysisIndex] = 1;
        return;
    }
    const std::string& n = name.str();
    // Kind 0 means the last name fitted no analysis. After Meas.a the prefix is Meas with length
    // 4, so Meas.b ends here. The prefix keeps the name's own case, hence the comparison with n
    // and not with the upper-case copy.
    if (kind == 0 && prefixLength != 0 && prefixLength < int64_t(n.size()) &&
        n.compare(0, size_t(prefixLength), prefix.str()) == 0)
        return;
    const std::string upper = QString::fromStdString(n).toUpper().toStdString();
    const std::string& p = prefix.str();
    if (kind == EnvE && startsWith(p, "E") && startsWith(upper, "ENV1.HB.")) return;
    if (kind == LsspE && startsWith(p, "L") && startsWith(upper, "LSSP1.HB.")) return;
    if (kind != EmspE) {
        // With kind 0 the prefix is a plain stem or empty and says nothing about an analysis, so
        // the name is classified afresh.
        if (kind == 0 || !has(upper, p.c_str())) Classify(upper, name);
        return;
    }
    if (!flags[EmspE]) MatchDataFileGroup(upper);
}

// The order of the tests decides names that hold several markers. A data-file name is only
// remembered here and sets no flag, because the group needs its second half first.
void DatasetAnalysisT::Classify(const std::string& upper, const StringC& name) {
    for (const DataFileFormT& form : kDataFileForms) {
        const std::string stem = form.stem;
        if (upper == stem + "FREQ" || startsWith(upper, stem + "S(")) {
            prefix = StringC(upper);
            kind = EmspE;
            prefixLength = form.groupLength;
            return;
        }
    }
    auto take = [this](const char* text, int32_t k) {
        prefix = text;
        kind = k;
        flags[k] = 1;
    };
    for (const MarkerT& m : kMarkers)
        if (has(upper, m.marker)) return take(m.marker, m.kind);
    if (has(upper, ".HB.")) {
        // These forms must come before plain HB: SIM.ENV1.HB.V contains .HB. too, yet counts as
        // ENV.
        for (const HbFormT& form : kHbForms)
            if (form.starts ? startsWith(upper, form.text) : has(upper, form.text))
                return take(form.text, form.kind);
        return take(".HB.", HbE);
    }
    for (const MarkerT& m : kLateMarkers)
        if (has(upper, m.marker)) return take(m.marker, m.kind);
    kind = 0;
    // Cuts at the last dot, so A.B.C leaves A.B with length 3. Without a dot the length is 0,
    // which turns off the prefix shortcut in AddVariable.
    const size_t dot = name.str().rfind('.');
    prefix = dot == std::string::npos ? StringC() : StringC(name.str().substr(0, dot));
    prefixLength = dot == std::string::npos ? 0 : int64_t(dot);
}

// The group counts once both halves were seen, in either order: DATA.FREQ and then DATA.S(1,1)
// sets the flag, but DATA.FREQ and then SIMULATION.S(1,1) does not.
void DatasetAnalysisT::MatchDataFileGroup(const std::string& upper) {
    const std::string& p = prefix.str();
    for (const DataFileFormT& form : kDataFileForms) {
        const std::string stem = form.stem;
        if (p.compare(0, size_t(prefixLength), stem, 0, size_t(prefixLength)) != 0 ||
            int64_t(stem.size()) != prefixLength)
            continue;
        if ((p == stem + "FREQ" && startsWith(upper, stem + "S(")) ||
            (upper == stem + "FREQ" && startsWith(p, stem + "S(")))
            flags[EmspE] = 1;
        return;
    }
    kind = 0;
    prefix = StringC();
    prefixLength = 0;
}

StringC DatasetAnalysisT::SummaryText() const {
    std::string text;
    // The table fixes the order of the text, whatever the order in which the variables came.
    for (const SummaryEntryT& entry : kSummary) {
        if (!flags[entry.kind]) continue;
        text += entry.text;
        if (entry.kind == SpE && sp2 == 1) text += "2";
    }
    return StringC(text);
}
