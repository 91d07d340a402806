// Helpers of the interpreter tests.
#include "ZslTestSupport.h"

#include "zsl/CallZSL.h"

#include <cstring>

namespace zsltest {

CaptureC::CaptureC() {
    zsl_set_output(Write, this);
    previous_ = catch_zsl_messages(&record_, 1);
}

// The message record goes back to the former one, but the output hook is cleared, not handed back.
// After an inner capture has ended, an outer one therefore gets no more output.
CaptureC::~CaptureC() {
    zsl_set_output(nullptr, nullptr);
    catch_zsl_messages(previous_, 0);
}

void CaptureC::Write(const char* text, size_t n, void* self) {
    static_cast<CaptureC*>(self)->output_.append(text, n);
}

std::string CaptureC::messages() const {
    std::string all;
    for (const ZslMessageT& m : record_.messages)
        all += m.Format() + "\n";
    return all;
}

// One list for the whole process: it grows until a test clears it.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Set by the test, read by get_first for the kind Kid, and lowered by a set of the property
// Delete.
int& KidCount() {
    static int kids = 0;
    return kids;
}

namespace {

struct HandleT {
    int id;
};

int gNextHandle = 1;

// Made once, since handles are recognised by comparing type pointers; a second type of the same
// name would not match.
const AvalTypeT* HandleType() {
    static const AvalTypeT* type = aval_create_typex("testHandle", sizeof(HandleT), [](void*) { return 1; });
    return type;
}

AvalT* NewHandle() {
    HandleT h{gNextHandle++};
    return aval_allocf_value(HandleType(), &h);
}

// One line per call: the name and the arguments in source form (handles as h).
void Record(const char* name) {
    std::string line = std::string(name) + "(";
    for (int i = 0; i < arun_num_parm(); ++i) {
        const AvalT* v = arun_peek_parm(i);
        if (i) line += ", ";
        // Handles are written without their id, so the expected text does not depend on how many
        // were made before. A call with a handle and the integer 2 is noted as name(h, 2).
        if (aval_type(v) == HandleType()) {
            line += "h";
        } else {
            AvalT* arg = nullptr;
            // The fetched argument is a value of its own, to be freed here; the call keeps what it
            // needs from add_arg.
            arun_get_parm(i, 0, &arg);
            CallZSL identify("identify_value", "ZSL");
            identify.add_arg(arg);
            aval_free_value(arg);
            ZSLValue text = identify.execute();
            line += aval_string_data(text.get());
        }
    }
    Calls().push_back(line + ")");
}

bool FirstIsHandle() {
    AvalT* h = nullptr;
    // Fetching is just the test of the type, so the value it yields is freed straight away.
    if (!arun_get_typed_parm(0, HandleType(), &h)) return false;
    aval_free_value(h);
    return true;
}

AvalT* GetPvs() {
    Record("get_pvs");
    return NewHandle();
}

AvalT* GetFirst() {
    // Recorded before the arguments are checked, so a call that is then refused shows in the list
    // as well.
    Record("get_first");
    char kind[40];
    const AvalT* k = arun_peek_parm(1);
    if (!FirstIsHandle() || !aval_string_value(k, sizeof kind, kind)) return nullptr;
    // Kid is found only while the count is above zero and Page is not found at all; other kinds
    // get a new handle.
    if (std::strcmp(kind, "Kid") == 0 && KidCount() <= 0) return nullptr;
    return std::strcmp(kind, "Page") == 0 ? nullptr : NewHandle();
}

AvalT* GetNext() {
    Record("get_next");
    // There is no second item, so a walk with get_first and get_next ends after one.
    return nullptr;
}

AvalT* GetNew() {
    Record("get_new");
    return FirstIsHandle() ? NewHandle() : nullptr;
}

AvalT* Get() {
    Record("get");
    char property[80];
    if (!FirstIsHandle() || !aval_string_value(arun_peek_parm(1), sizeof property, property)) return nullptr;
    if (std::strcmp(property, "DatasetServer") == 0) return NewHandle();
    return nullptr;
}

AvalT* Set() {
    Record("set");
    char property[80];
    if (!FirstIsHandle() || !aval_string_value(arun_peek_parm(1), sizeof property, property)) return nullptr;
    // Lowers the count, so a loop that deletes the first Kid until none is found comes to an end.
    if (std::strcmp(property, "Delete") == 0) --KidCount();
    if (std::strcmp(property, "Status") == 0) return aval_copy_integer(2);
    return nullptr;
}

AvalT* ExecPath() {
    Record("pvs_get_exec_path");
    return aval_copy_string("/docs/");
}

AvalT* ExecFile() {
    Record("pvs_get_exec_file");
    return aval_copy_string("doc.pvs");
}

} // namespace

void RegisterRecordingVocabulary() {
    // The trailing blanks in some names belong to them and must stay.
    static const AutilWordRowT rows[] = {
        {"get_pvs", AutilFunctionE, {.function = GetPvs}, {}},
        {"get_first", AutilFunctionE, {.function = GetFirst}, {}},
        {"get_next", AutilFunctionE, {.function = GetNext}, {}},
        {"get_new", AutilFunctionE, {.function = GetNew}, {}},
        {"get", AutilFunctionE, {.function = Get}, {}},
        {"set", AutilFunctionE, {.function = Set}, {}},
        {"pvs_get_exec_path", AutilFunctionE, {.function = ExecPath}, {}},
        {"pvs_get_exec_file", AutilFunctionE, {.function = ExecFile}, {}},
        {"pvsComplexFormatMagPhase", AutilIntegerE, {.integer = 1}, {}},
        {"pvsFormatEngineering", AutilIntegerE, {.integer = 3}, {}},
        {"pvsFormatAutomatic", AutilIntegerE, {.integer = 0}, {}},
        {"pvsXaxis", AutilIntegerE, {.integer = 1}, {}},
        {"pvsSolidLineType", AutilIntegerE, {.integer = 0}, {}},
        {"pvsLinearTraceType", AutilIntegerE, {.integer = 1}, {}},
        {"pvsDensityTraceType", AutilIntegerE, {.integer = 8}, {}},
        {"PROPformatForZSL", AutilIntegerE, {.integer = 1}, {}},
        {"PROPlazyReference", AutilIntegerE, {.integer = 4}, {}},
        {"pvsMenuText24", AutilIntegerE, {.integer = 105}, {}},
        {"pvsMarkerPrompt", AutilIntegerE, {.integer = 105}, {}},
        {"LB_DRAG_STOP   ", AutilIntegerE, {.integer = 5}, {}},
        {"LB_PRESS_AND_HOLD  ", AutilIntegerE, {.integer = 6}, {}},
        {"RB_DRAG_STOP ", AutilIntegerE, {.integer = 10}, {}},
        {"PVS_ZSL_VOC_NAME", AutilStringE, {.text = "PVS_ZSL"}, {}},
        {"pvsPlotLogoTitle", AutilStringE, {.text = "XOL Logo"}, {}},
    };
    static const AutilVocabularyT voc{"PVS_ZSL", 0, rows, int32_t(sizeof rows / sizeof rows[0])};
    // The static initialiser makes the registration happen on the first call only, so RunPvs can
    // call this freely.
    static int registered = autil_initialize(0, 0, 0, 1, &voc);
    (void)registered;
}

int RunPvs(const std::string& text) {
    RegisterRecordingVocabulary();
    return autil_perform("PVS_ZSL", text.c_str());
}

std::string Value(const std::string& expression) {
    CaptureC capture;
    // Evaluates in the vocabulary T and does not register the recording words itself. The
    // expression 1 + 2 prints 3 and a newline, and the newline is cut off below. A failed run
    // gives <error>, and its messages end with the capture.
    if (!autil_perform("T", ("print(identify_value(" + expression + "));").c_str())) return "<error>";
    std::string out = capture.output();
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

} // namespace zsltest
