// Automatic plots of a load-pull dataset: a dataset of database load-pull measurements marks the
// variables it wants plotted in their "PVSCommand" attribute ("autoPlot=yes" for a rectangular plot,
// "gamma_ld" for a reflection shown over the gridded data of a tuner file). This file decides which
// variables are plotted, in which form and through which script call; the script library places the
// plots. The names plotted so far are kept in a hidden text object of the document, so that a later run
// updates those plots instead of adding them again.
#include "data/DSScommC.h"
#include "data/DataHooksT.h"
#include "data/ExpressInfoC.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/GraphObjC.h"
#include "model/IterIdC.h"
#include "model/PVdefaultsI.h"
#include "model/pvs_path_utils.h"
#include "model/pvs_text_utils.h"
#include "model/pvs_zsl_calls.h"
#include "zsl/Aval.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr const char* kLoadPullFlag = "DataBasedLoadPull";
constexpr const char* kNamesWord = "pvsProbeCircuitAutoPlotTraces";
constexpr const char* kProgressLabel = "AutoPlot of Database Loadpull Data";
// Where the hidden list object lies: far outside any page.
constexpr int32_t kHiddenPosition = -20000;
constexpr int32_t kGoTypeText = 4;
// Plots that may show an auto-plotted variable: rectangular, polar, Smith, listing and antenna plots.
constexpr int32_t kPlotTypes[] = {9, 10, 11, 12, 35};
constexpr int32_t kComplexType = 4;
// Variable list flags: all variables (1), abbreviated names (2).
constexpr int kAllShortNames = 3;
// The calls' last argument: a new plot, or one after the regroup of the plots already there.
constexpr int kCreateMode = 4;
constexpr int kUpdateMode = 5;

struct LoadPullVariableT {
    bool gamma = false;
    StringC name;
    int32_t type = 0;
};
using VariableListT = std::vector<LoadPullVariableT>;

// A variable of the dataset with what its "PVSCommand" attribute asks for.
struct MarkedVariableT {
    LoadPullVariableT variable;
    bool plot = false;
};

// How the hidden list's text starts: "pvsProbeCircuitAutoPlotTraces=list(".
std::string listPrefix() {
    return std::string(kNamesWord) + "=list(";
}

std::string listText(const std::vector<StringC>& names) {
    std::string text = listPrefix();
    for (size_t i = 0; i < names.size(); ++i)
        text += (i ? ",\"" : "\"") + names[i].str() + "\"";
    return text + ")";
}

bool contains(const std::vector<StringC>& names, const StringC& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

void addOnce(std::vector<StringC>& names, const StringC& name) {
    if (!contains(names, name)) names.push_back(name);
}

bool fileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Calls a function of the script library with texts and integers; its answer is not used.
void callScript(const char* function, std::vector<AvalT*> values) {
    pvs_call_zsl_function(kPvsVocabularyName, function, 0, int(values.size()), values.data());
    aval_free_values(int(values.size()), values.data());
}

AvalT* text(const StringC& s) {
    return aval_copy_string(s.c_str());
}

bool isPlot(int32_t type) {
    return std::find(std::begin(kPlotTypes), std::end(kPlotTypes), type) != std::end(kPlotTypes);
}

std::vector<PVbaseC*> kidsOf(PVbaseC* object, const char* relation) {
    std::vector<PVbaseC*> kids;
    IterIdC it;
    for (int ok = object->GetFirst(relation, it); ok && it.IsValid(); ok = object->GetNext(it))
        if (PVbaseC* kid = it.GetObject()) kids.push_back(kid);
    return kids;
}

StringC stringOf(PVbaseC* object, const char* property) {
    PVvalT value;
    return object->Get(property, value) ? value.AsString() : StringC();
}

// The variable a trace of an auto-plot shows: "mag(Pout) <invalid>" gives "Pout", "gamma[2]" "gamma".
StringC variableOfTrace(std::string name) {
    const std::string invalid = "<invalid>";
    if (name.size() >= invalid.size() &&
        name.compare(name.size() - invalid.size(), invalid.size(), invalid) == 0)
        name.erase(name.size() - invalid.size());
    name = pvs_trim_blanks(StringC(name)).str();
    if (const size_t close = name.find(')'); close != std::string::npos) name.erase(close);
    if (const size_t open = name.rfind('('); open != std::string::npos) name.erase(0, open + 1);
    if (const size_t bracket = name.find('['); bracket != std::string::npos) name.erase(bracket);
    return StringC(name);
}

// The quoted names of a list text "pvsProbeCircuitAutoPlotTraces=list("a","b")".
void namesOfList(const std::string& list, std::vector<StringC>& names) {
    for (size_t open = list.find('"'); open != std::string::npos; open = list.find('"', open)) {
        const size_t close = list.find('"', open + 1);
        if (close == std::string::npos) break;
        addOnce(names, StringC(list.substr(open + 1, close - open - 1)));
        open = close + 1;
    }
}

// One run of the automatic plots.
class LoadPullRunT {
public:
    LoadPullRunT(PVdssObjC& dss, bool documentEmpty) : dss_(dss), documentEmpty_(documentEmpty) {}

    int Run(bool autoDisplay) {
        PVbaseC* document = PVdssObjC::CurrentDocument();
        // A new display starts its list again: what is still on the pages is found from the plots.
        if (autoDisplay && document)
            if (PVbaseC* list = FindNamesObject(document))
                list->Set("String", PVvalT::InitChars(listText({}).c_str()));
        LocateGriddedDataset();
        callScript("pvsProbeCircuitDeleteTunerGriddedDataEquations", {});
        if (!griddedFile_.empty()) SetGriddedEquation();
        if (documentEmpty_) return PlotNewDocument();
        const bool updateExisting = pvs_get_default(-1, "AutoPlotUpdateExistingObjects").AsInt() != 0;
        return PlotIntoDocument(updateExisting);
    }

private:
    enum class ModeE { CreateE, UpdateE };

    DSScommC* Link() const { return dss_.GetLink(); }

    // The dataset of the tuner grid: the first "GriddedDatasetName" attribute, looked for by its bare
    // name in the document's dataset directory, then where the attribute says, then in the directory of
    // the default dataset's alias.
    void LocateGriddedDataset() {
        griddedFile_.clear();
        griddedFileExists_ = false;
        if (!Link()) return;
        StringC attribute;
        bool found = false;
        for (const auto& [name, value] : Link()->GetDatasetAttrList())
            if (name == "GriddedDatasetName") {
                attribute = value;
                found = true;
                break;
            }
        if (!found) return;
        const std::string base = pvs_strip_suffix(pvs_base_name(attribute), ".ds").str();
        const std::string directory = pvs_replace_char(pvs_dir_name(attribute), '\\', '/').str();
        const std::string rest = "/" + base + ".ds";
        griddedFile_ = base + ".ds";
        if (fileExists(dss_.DefaultDatasetPath().str() + rest)) {
            griddedFileExists_ = true;
        } else if (fileExists(directory + rest)) {
            griddedFile_ = directory + rest;
            griddedFileExists_ = true;
        } else if (dss_.DefaultDataset().str().rfind('$', 0) == 0) {
            const std::string aliasDirectory = AliasDirectory();
            if (fileExists(aliasDirectory + rest)) {
                griddedFile_ = aliasDirectory + rest;
                griddedFileExists_ = true;
            }
        }
    }

    std::string AliasDirectory() const {
        StringC dataset = dss_.DefaultDataset();
        StringC directory;
        DSScommC::ResolveDatasetAlias(dataset, directory);
        std::string d = directory.str();
        while (!d.empty() && (d.back() == '/' || d.back() == '\\'))
            d.pop_back();
        if (d.rfind("\\\\", 0) == 0) return d;
        std::string out;
        for (size_t i = 0; i < d.size(); ++i) {
            const bool pair = d[i] == '\\' && i + 1 < d.size() && d[i + 1] == '\\';
            out += pair ? '/' : d[i];
            if (pair) ++i;
        }
        return out;
    }

    void SetGriddedEquation() {
        const StringC text("''" + griddedFile_ + "''");
        if (PVexpressC* existing = dss_.FindExpression(PVdssObjC::kGriddedDatasetEquation)) {
            existing->SetExpressionText(text);
            return;
        }
        auto* equation = new PVexpressC(Link(), PVdssObjC::kGriddedDatasetEquation, text, 0);
        equation->SetUsageKind(1);
        dss_.AddExpression(equation);
    }

    // The default dataset's variables with what each asks for; unmarked ones are left out.
    std::vector<MarkedVariableT> CollectMarked() {
        std::vector<MarkedVariableT> marked;
        if (!Link()) return marked;
        // Every variable, by its short name: the marked ones are dependents.
        for (const NameTypePairC& entry :
             Link()->GetVariableList(dss_.DefaultDatasetPath(), dss_.DefaultDataset(), kAllShortNames)) {
            const std::unique_ptr<ExpressInfoC> info = Link()->GetNewExpressInfo(entry.name);
            if (!info) continue;
            StringC command;
            info->GetAttribute("PVSCommand", command, ExpressInfoC::AttrDepsE, -1);
            MarkedVariableT v;
            v.variable.name = entry.name;
            v.variable.type = info->GetLastDepType();
            std::string word;
            const std::string words = command.str() + " ";
            for (char c : words) {
                if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
                    word += c;
                    continue;
                }
                if (word == "autoPlot=yes") v.plot = true;
                if (word == "gamma_ld") v.variable.gamma = true;
                word.clear();
            }
            if (v.plot || v.variable.gamma) marked.push_back(v);
        }
        return marked;
    }

    int PlotNewDocument() {
        VariableListT list;
        std::vector<StringC> names;
        for (const MarkedVariableT& v : CollectMarked()) {
            list.push_back(v.variable);
            names.push_back(v.variable.name);
        }
        OpenProgress(int(list.size()) + 1);
        const bool plotted = PlotVariables(list, ModeE::CreateE);
        if (plotted) {
            callScript("pvsProbeCircuitRedrawAndGridPlotsAndSliders", {});
            StoreNames(names);
        }
        CloseProgress();
        return plotted ? 1 : 0;
    }

    int PlotIntoDocument(bool updateExisting) {
        std::vector<StringC> names = PlottedNames();
        VariableListT existing, fresh, gammas;
        for (const MarkedVariableT& v : CollectMarked()) {
            if (contains(names, v.variable.name)) {
                existing.push_back(v.variable);
            } else {
                fresh.push_back(v.variable);
                names.push_back(v.variable.name);
            }
            if (v.variable.gamma) gammas.push_back(v.variable);
        }
        const int steps = int(gammas.size() + fresh.size()) + 1 + (updateExisting ? int(existing.size()) : 0);
        OpenProgress(steps);
        for (const LoadPullVariableT& v : gammas) {
            if (griddedFileExists_)
                callScript("pvsProbeCircuitBuildTunerGriddedDataEquation", {text(v.name)});
            if (!Advance()) break;
        }
        bool plotted = false;
        if (!cancelled_ && updateExisting) plotted = PlotVariables(existing, ModeE::UpdateE);
        if (!cancelled_) plotted = PlotVariables(fresh, ModeE::CreateE) || plotted;
        CloseProgress();
        if (plotted) callScript("pvsProbeCircuitRedrawAndGridPlotsAndSliders", {});
        if (plotted || !foundNamesObject_) StoreNames(names);
        return plotted ? 1 : 0;
    }

    bool PlotVariables(const VariableListT& list, ModeE mode) {
        for (const LoadPullVariableT& v : list) {
            const StringC kind(v.gamma ? "smith" : "plot");
            const StringC expression(!v.gamma && v.type == kComplexType ? "mag(" + v.name.str() + ")"
                                                                        : v.name.str());
            if (mode == ModeE::UpdateE) {
                callScript("pvsProbeCircuitRegroupAutoPlotObjects",
                           {text(expression), text(kind), text(v.name)});
                callScript("pvsProbeCircuit",
                           {text(expression), text(kind), text(v.name), aval_copy_integer(kUpdateMode)});
            } else {
                const char* function =
                    v.gamma && griddedFileExists_ ? "pvsProbeCircuitAddTunerGriddedData" : "pvsProbeCircuit";
                callScript(function,
                           {text(expression), text(kind), text(v.name), aval_copy_integer(kCreateMode)});
            }
            if (!Advance()) break;
        }
        return !list.empty();
    }

    // The names plotted by earlier runs: those of the hidden list and those the auto-plots still show.
    std::vector<StringC> PlottedNames() {
        std::vector<StringC> names;
        PVbaseC* document = PVdssObjC::CurrentDocument();
        if (!document) return names;
        const std::string prefix = listPrefix();
        for (PVbaseC* page : kidsOf(document, "Page"))
            for (PVbaseC* object : kidsOf(page, "Kid")) {
                if (!object->HasFlag(GraphObjC::kFlagAutoPlotE)) continue;
                if (object->GoTypeId() == kGoTypeText) {
                    const std::string list = stringOf(object, "String").str();
                    if (list.rfind(prefix, 0) != 0) continue;
                    foundNamesObject_ = true;
                    namesOfList(list.substr(prefix.size()), names);
                } else if (isPlot(object->GoTypeId())) {
                    for (PVbaseC* trace : kidsOf(object, "Trace"))
                        if (trace->HasFlag(GraphObjC::kFlagAutoPlotE))
                            addOnce(names, variableOfTrace(stringOf(trace, "Name").str()));
                }
            }
        return names;
    }

    static PVbaseC* FindNamesObject(PVbaseC* document) {
        const std::string prefix = listPrefix();
        for (PVbaseC* page : kidsOf(document, "Page"))
            for (PVbaseC* object : kidsOf(page, "Kid"))
                if (object->HasFlag(GraphObjC::kFlagAutoPlotE) && object->GoTypeId() == kGoTypeText &&
                    stringOf(object, "String").str().rfind(prefix, 0) == 0)
                    return object;
        return nullptr;
    }

    // Writes the names into the hidden list, made on the first page when the document has none.
    void StoreNames(const std::vector<StringC>& names) {
        PVbaseC* document = PVdssObjC::CurrentDocument();
        if (!document) return;
        PVbaseC* list = FindNamesObject(document);
        if (!list) {
            const std::vector<PVbaseC*> pages = kidsOf(document, "Page");
            if (pages.empty()) return;
            IterIdC made;
            if (!pages.front()->GetNew("Text", made, PVvalT::Null()) || !(list = made.GetObject())) return;
            list->Set("String", PVvalT::InitChars(listText({}).c_str()));
            list->Set("IsAutoPlotObject", PVvalT::InitInt(1));
            list->Set("Selectable", PVvalT::InitInt(0));
            list->Set("Moveable", PVvalT::InitInt(0));
            list->Set("Invisible", PVvalT::InitInt(1));
            list->Set("Left", PVvalT::InitInt(kHiddenPosition));
            list->Set("Top", PVvalT::InitInt(kHiddenPosition));
            list->Set("Right", PVvalT::InitInt(kHiddenPosition));
            list->Set("Bottom", PVvalT::InitInt(kHiddenPosition));
        }
        list->Set("String", PVvalT::InitChars(listText(names).c_str()));
    }

    void OpenProgress(int steps) {
        if (DataHooksT::Get().openProgress) DataHooksT::Get().openProgress(StringC(kProgressLabel), steps, 1);
    }

    // Moves the dialog on; false once the user has cancelled.
    bool Advance() {
        if (!cancelled_ && DataHooksT::Get().advanceProgress && !DataHooksT::Get().advanceProgress())
            cancelled_ = true;
        return !cancelled_;
    }

    void CloseProgress() {
        if (DataHooksT::Get().closeProgress) DataHooksT::Get().closeProgress();
    }

    PVdssObjC& dss_;
    bool documentEmpty_ = false;
    bool foundNamesObject_ = false;
    bool cancelled_ = false;
    std::string griddedFile_;
    bool griddedFileExists_ = false;
};

} // namespace

int PVdssObjC::LoadPullAutoPlot(const StringC& flag, bool documentEmpty, bool autoDisplay) {
    if (flag.str() != kLoadPullFlag) return 0;
    return LoadPullRunT(*this, documentEmpty).Run(autoDisplay);
}
