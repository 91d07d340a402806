/*
 * Gives scripts their view of dataset variables and expressions: listing variables, checking
 * datasets and expressions, and reading a variable's details or a sweep's start. Most words fetch
 * their arguments, then ask the current dataset link. The two variable-info words instead build a
 * VariableProbeT, which opens its own dataset object and evaluates a temporary equation on that
 * object's link. List values are assembled by helpers that release the local values once stored.
 * The last function registers two of the words in the script vocabulary.
 */
#include "app/pvs_variable_words.h"

#include "expr/ExprParser.h"

#include "app/pvs_dataset_words.h"
#include "app/pvs_vocabulary.h"
#include "app/pvs_zsl_args.h"
#include "data/DSScommC.h"
#include "data/DSStraceC.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/NumberFormatT.h"
#include "model/PVdefaultsI.h"
#include "model/pvs_zsl_calls.h"
#include "zsl/Autil.h"
#include "zsl/Avoc.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// From this many variables on the user is warned before the lists are built.
constexpr int64_t kLongVariableList = 10002;
// The name of the temporary equation that reads a variable.
const char kProbeName[] = "blahblahblahblahblah";

// Raises the busy cursor for its lifetime.
class BusyScopeT {
public:
    // Begin and end are paired by the object's lifetime, so an early return can't leave the busy
    // cursor up; copying is barred because a copy would end it twice.
    BusyScopeT() { pvs_begin_working_cursor(0); }
    ~BusyScopeT() { pvs_end_working_cursor(0); }
    BusyScopeT(const BusyScopeT&) = delete;
    BusyScopeT& operator=(const BusyScopeT&) = delete;
};

// A dataset text holding a path names the directory too: the last "/", else the last "\", splits it; a
// drive prefix ("D:x") keeps its colon with the directory.
void splitDataset(std::string& directory, std::string& dataset) {
    // A path in the dataset text replaces the directory argument: "a/b/c" gives "a/b" and "c". The
    // backslash is tried only when there is no "/", so "a\b/c" splits into "a\b" and "c".
    size_t cut = dataset.rfind('/');
    if (cut == std::string::npos) cut = dataset.rfind('\\');
    if (cut != std::string::npos) {
        directory = dataset.substr(0, cut);
        dataset = dataset.substr(cut + 1);
        return;
    }
    cut = dataset.find(':');
    if (cut == std::string::npos) return;
    // The + 1 keeps the colon, so "D:x" gives "D:" and "x". With no separator at all the directory
    // argument stands.
    directory = dataset.substr(0, cut + 1);
    dataset = dataset.substr(cut + 1);
}

AvalT* booleans(std::initializer_list<bool> flags) {
    AvalT* list = aval_create_list(int(flags.size()));
    int i = 0;
    for (bool flag : flags) {
        AvalT* v = aval_copy_boolean(flag ? 1 : 0);
        aval_put_list_item(list, i++, v);
        aval_free_value(v);
    }
    return list;
}

// Takes over the item and releases it after the append, so a caller must not use it again. The
// list is passed by reference because the append returns the list to go on with.
void append(AvalT*& list, AvalT* item) {
    list = aval_append_list_item(list, item);
    aval_free_value(item);
}

// Takes over the argument values: they stay alive during the call and are freed afterwards, so
// callers can pass freshly made values inline. The script's result is ignored.
void callScript(const char* function, std::initializer_list<AvalT*> args) {
    std::vector<const AvalT*> values(args.begin(), args.end());
    pvs_call_zsl_function(kPvsVocabularyName, function, 0, int(values.size()), values.data());
    for (AvalT* v : args)
        aval_free_value(v);
}

// A temporary dataset object and an equation that reads one variable of it, with the link's change
// notices off meanwhile; both go on every way out.
class VariableProbeT {
public:
    VariableProbeT(const std::string& directory, const std::string& dataset, const std::string& variable)
        : datasets_(std::make_unique<PVdssObjC>(StringC(directory), StringC(dataset))) {
        link_ = datasets_->GetLink();
        if (!link_) return;
        // Notices go off before the equation exists, so that creating and activating it already
        // happens in silence.
        link_->SetChangeNotification(0);
        expression_ =
            std::make_unique<PVexpressC>(link_, StringC(kProbeName), StringC("what(" + variable + ")"), 0);
        expression_->Activate();
    }
    ~VariableProbeT() {
        // The equation has to go first, while notices are still off and its link exists. The
        // dataset object is a member, so it is destroyed only after this body has finished with
        // the link.
        expression_.reset();
        if (link_) link_->SetChangeNotification(1);
    }
    VariableProbeT(const VariableProbeT&) = delete;
    VariableProbeT& operator=(const VariableProbeT&) = delete;

    // Null when the dataset object has no link.
    PVexpressC* Expression() const { return expression_.get(); }

private:
    std::unique_ptr<PVdssObjC> datasets_;
    DSScommC* link_ = nullptr;
    std::unique_ptr<PVexpressC> expression_;
};

// Stops at the first argument that can't be fetched; the callers then return null before a probe
// is built.
bool fetchThree(ZslValueC (&args)[3]) {
    for (int i = 0; i < 3; ++i)
        if (!pvs_fetch_arg(i, args[i])) return false;
    return true;
}

} // namespace

AvalT* pvs_zsl_get_variable_list() {
    const DSStraceC trace("pvs_zsl_get_variable_list");
    ZslValueC directoryArg, datasetArg, selectors[4];
    if (!pvs_fetch_arg(0, directoryArg) || !pvs_fetch_arg(1, datasetArg)) return nullptr;
    int flags = 0;
    // The selectors become bits 4, 2 and 1 in argument order, so true, false, true gives 5. A
    // missing selector counts as false.
    for (int i = 0; i < 3; ++i)
        if (pvs_fetch_arg(2 + i, selectors[i]) && selectors[i].GetBool()) flags |= 4 >> i;
    // A fourth selector asks for the names a user plots.
    if (pvs_fetch_arg(5, selectors[3]) && selectors[3].GetBool()) flags |= DSScommC::kPlotNamesFlag;
    std::string directory = directoryArg.GetString();
    std::string dataset = datasetArg.GetString();
    if (dataset.empty()) return nullptr;
    splitDataset(directory, dataset);
    BusyScopeT busy;
    DSScommC* link = pvs_current_dataset_link();
    if (!link) return nullptr;
    const NameTypeListT variables = link->GetVariableList(StringC(directory), StringC(dataset), flags);
    // Keeps the count within int range. The warning is judged on this number: 10001 variables pass
    // quietly, 10002 bring it up.
    const int64_t count = std::min<int64_t>(int64_t(variables.size()), INT_MAX);
    const bool warn = count >= kLongVariableList;
    if (warn)
        callScript("pvs_var_list_too_long_warning",
                   {aval_copy_integer(count), aval_copy_string(dataset.c_str())});
    // Four parallel lists: entry i of each describes the same variable, so every pass of the loop
    // must append to all four.
    AvalT* lists[4] = {aval_create_list(0), aval_create_list(0), aval_create_list(0), aval_create_list(0)};
    for (int64_t i = 0; i < count; ++i) {
        const NameTypePairC& v = variables[size_t(i)];
        append(lists[0], aval_copy_string(v.name.c_str()));
        append(lists[1], aval_copy_integer(v.dataType));
        append(lists[2], aval_copy_integer(v.analysisType));
        append(lists[3], aval_copy_string(v.extra.c_str()));
    }
    // Sent only if the opening warning was, so that the two script calls stay paired.
    if (warn) callScript("pvs_var_list_too_long_warning_done", {});
    return pvs_make_list({lists[0], lists[1], lists[2], lists[3]});
}

AvalT* pvs_zsl_is_a_valid_dataset() {
    ZslValueC directory, dataset;
    if (!pvs_fetch_arg(0, directory) || !pvs_fetch_arg(1, dataset)) return nullptr;
    BusyScopeT busy;
    // Three trues are answered without looking at the dataset when there is no link, when the name
    // is literally "dataset", or when the IsTEST default is 1.
    DSScommC* link = pvs_current_dataset_link();
    if (!link || dataset.GetString() == "dataset" || pvs_get_default(-1, "IsTEST").IsInt(1))
        return booleans({true, true, true});
    // release() hands the status value over to the caller, as the return type is a plain pointer.
    return link->GetDatasetFileStatus(StringC(directory.GetString()), StringC(dataset.GetString())).release();
}

AvalT* pvs_zsl_get_var_info() {
    ZslValueC args[3];
    if (!fetchThree(args)) return nullptr;
    const std::string variable = args[2].GetString();
    VariableProbeT probe(args[0].GetString(), args[1].GetString(), variable);
    PVexpressC* expression = probe.Expression();
    if (!expression) return nullptr;
    // The variable's name and a blank line come first, then one line per value, block by block: 2
    // blocks of 3 points add 6 lines.
    std::string text = variable + "\n\n";
    const NumberFormatT format = NumberFormatT::InitDefault();
    for (int block = 0; block < expression->GetNumBlocks(); ++block)
        for (int point = 0; point < expression->GetNumPoints(block); ++point)
            text += expression->GetFormattedValue(block, point, format, 0, StringC()).str() + "\n";
    return aval_copy_string(text.c_str());
}

AvalT* pvs_zsl_get_var_info_list() {
    ZslValueC args[3];
    if (!fetchThree(args)) return nullptr;
    VariableProbeT probe(args[0].GetString(), args[1].GetString(), args[2].GetString());
    PVexpressC* expression = probe.Expression();
    if (!expression) return nullptr;
    int64_t points = 0;
    for (int block = 0; block < expression->GetNumBlocks(); ++block)
        points += expression->GetNumPoints(block);
    // The first flag says whether the equation has independent variables, the second whether its
    // blocks hold at least one point between them.
    return booleans({expression->GetNumIndeps() != 0, points != 0});
}

AvalT* pvs_zsl_is_a_valid_expression() {
    ZslValueC name, expression;
    if (!pvs_fetch_arg(0, name) || !pvs_fetch_arg(1, expression)) return nullptr;
    DSScommC* link = pvs_current_dataset_link();
    // Registers the expression on the link under the given name, then asks about the handle.
    // Without a link the handle is default-constructed, and testing it first is what keeps the
    // null link from being used.
    const ExprHandleT handle =
        link ? link->RegisterExpression(StringC(name.GetString()), StringC(expression.GetString()), 1)
             : ExprHandleT();
    return aval_copy_boolean(handle && link->IsValidExpression(handle) ? 1 : 0);
}

AvalT* pvs_zsl_expression_parse_error() {
    ZslValueC text;
    if (!pvs_fetch_arg(0, text)) return nullptr;
    const ExprParseT parsed = ExprParse(text.GetString());
    if (parsed.ok) return aval_copy_string("");
    // The parser's position counts from 0 and the message from 1, so position 4 reads "at
    // character 5"; a negative position leaves the place out. A text that parses gives "", while a
    // missing argument gives null.
    const std::string where = parsed.errorPosition >= 0 ? " at character " + std::to_string(parsed.errorPosition + 1) : "";
    return aval_copy_string((parsed.error + where).c_str());
}

AvalT* pvs_zsl_get_sweep_start() {
    ZslValueC expression;
    if (!pvs_fetch_arg(0, expression)) return nullptr;
    DSScommC* link = pvs_current_dataset_link();
    if (!link) return nullptr;
    PVexpressC probe(link, StringC(kProbeName), StringC(expression.GetString()), 0);
    // The minimum is read only after activation has succeeded and there is at least one block;
    // otherwise the script gets null instead of a number.
    if (!probe.Activate() || probe.GetNumBlocks() <= 0) return nullptr;
    return aval_copy_real(probe.GetIndepMin());
}

int pvs_register_sweep_words() {
    // The rows are static, so pointers to them stay valid after the call. The count comes from
    // std::size, so a new word needs only a new row.
    static const AutilWordRowT kWords[] = {
        {"pvs_get_sweep_start", AutilFunctionE, {.function = pvs_zsl_get_sweep_start}, {}},
        {"pvs_expression_parse_error", AutilFunctionE, {.function = pvs_zsl_expression_parse_error}, {}},
    };
    const AutilVocabularyT vocabulary = {kPvsVocabularyName, 0, kWords, int32_t(std::size(kWords))};
    return autil_initialize(0, 0, 0, 1, &vocabulary);
}
