/*
 * Runs script text in "PVS_ZSL", catches what it prints, and changes shared tables for a limited
 * time. EvalZsl() collects the output in gOutput through capture() and takes the handler away
 * again before it returns. OpSwapT and CmdTableRestoreT save on construction and put back on
 * destruction, so two swaps of the same row must end in reverse order.
 */
#include "CommandTestSupport.h"

#include "zsl/Avoc.h"
#include "zsl/Vocabulary.h"

#include "app/pvs_vocabulary.h"
#include "zsl/Autil.h"

namespace {

std::string gOutput;

void capture(const char* text, size_t length, void*) {
    gOutput.append(text, length);
}

} // namespace

void ScriptTest::SetUp() {
    ASSERT_NE(pvs_register_vocabulary(), 0);
}

bool ScriptTest::Run(const std::string& statements) {
    return autil_perform("PVS_ZSL", statements.c_str()) != 0;
}

std::string EvalZsl(const std::string& expression) {
    gOutput.clear();
    zsl_set_output(capture, nullptr);
    const int ok = autil_perform("PVS_ZSL", ("print(" + expression + ");").c_str());
    zsl_set_output(nullptr, nullptr);
    if (!ok) return "<error>";
    // Cuts one newline at the end; line breaks inside the value stay.
    if (!gOutput.empty() && gOutput.back() == '\n') gOutput.pop_back();
    return gOutput;
}

OpSwapT::OpSwapT(const char* name, OpHandlerT handler) {
    LookupOp(name, &row_);
    saved_ = OpDefTable[row_].handler;
    OpDefTable[row_].handler = handler;
}

OpSwapT::~OpSwapT() {
    OpDefTable[row_].handler = saved_;
}

CmdTableRestoreT::CmdTableRestoreT() {
    // Keeps the pointers and not the texts, so the original op-list strings must outlive this
    // object.
    for (const CommandTableRowT& row : CmdTable) {
        saved_.emplace_back();
        for (int32_t s = 0; s < SlotCountE; ++s)
            saved_.back()[s] = row.opList[s];
    }
}

CmdTableRestoreT::~CmdTableRestoreT() {
    for (size_t r = 0; r < saved_.size(); ++r)
        for (int32_t s = 0; s < SlotCountE; ++s)
            CmdTable[r].opList[s] = saved_[r][s];
}

std::vector<std::string>& RunLog() {
    static std::vector<std::string> log;
    return log;
}

void pvs_test_block_stand_in(const char* name, bool blocked) {
    AvocC* module = avoc_find("PVS_ZSL");
    AvocWordC* word = module ? avoc_find_word(module, name) : nullptr;
    if (word && word->vocabulary == module) avoc_set_word_block_flag(word, blocked ? 1 : 0);
}
