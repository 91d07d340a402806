// The variable script functions over the current document's dataset link, here the synthetic debug
// datasets, and their answers without a document.
#include "app/pvs_vocabulary.h"
#include "command/CmdVenturiC.h"
#include "model/pvs_zsl_calls.h"
#include "system/PVdefaultsC.h"
#include "system/PVsysC.h"
#include "zsl/Autil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace {

std::string show(const AvalT* v) {
    if (!v || aval_type(v) == AvalNull) return "<none>";
    if (aval_type(v) == AvalString) return std::string(aval_string_data(v), aval_string_length(v));
    if (aval_type(v) == AvalBoolean) return aval_integer_value(v) ? "TRUE" : "FALSE";
    if (aval_type(v) == AvalInteger) return std::to_string(aval_integer_value(v));
    if (aval_type(v) != AvalList) return "?";
    std::string out = "[";
    for (int i = 0; i < aval_list_length(v); ++i)
        out += (i ? ", " : "") + show(aval_nth_list(v, i));
    return out + "]";
}

class VariableWords : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(pvs_register_vocabulary(), 0);
        // The fixture owns this registry until TearDown deletes it and puts the saved one back, so
        // defaults set in one test do not reach the next.
        savedDefaults_ = std::exchange(pvsDefaultsRegistry, new PVdefaultsC());
        // The synthetic debug datasets stand behind every document.
        PVbaseC::SetGlobalDefaultReader([](const char* name, PVvalT& out) {
            if (std::string(name) != "DssTransferMode") return false;
            out = PVvalT::InitInt(2);
            return true;
        });
        savedRoot_ = PVsysC::Root();
    }
    void TearDown() override {
        // The saved root goes back first, so that PVsysC::Root() does not point at a root that is
        // being destroyed.
        PVsysC::InstallRoot(savedRoot_);
        root_.reset();
        PVbaseC::SetGlobalDefaultReader(nullptr);
        delete std::exchange(pvsDefaultsRegistry, savedDefaults_);
    }
    void OpenDocument() {
        root_ = std::make_unique<PVsysC>();
        root_->SetCmdVenturi(std::make_unique<CmdVenturiC>());
        PVsysC::InstallRoot(root_.get());
        IterIdC it;
        ASSERT_TRUE(root_->GetNew("Object", it, PVvalT::Null()));
    }
    // Wraps the expression in a script function and calls it, because autil_perform reports only
    // success while autil_callv hands back a value. Each call defines the same function name
    // again, so just the latest expression is live.
    std::string Eval(const std::string& expression) {
        const std::string fn = "defun pvs_variable_eval() { return " + expression + "; }";
        EXPECT_TRUE(autil_perform(kPvsVocabularyName, fn.c_str())) << expression;
        AvalT* result = nullptr;
        EXPECT_TRUE(autil_callv(kPvsVocabularyName, "pvs_variable_eval", &result, 0, nullptr)) << expression;
        const std::string text = show(result);
        aval_free_value(result);
        return text;
    }

    std::unique_ptr<PVsysC> root_;
    PVsysC* savedRoot_ = nullptr;
    PVdefaultsC* savedDefaults_ = nullptr;
};

TEST_F(VariableWords, VariableListOfADatasetOfTheCurrentDocument) {
    OpenDocument();
    const std::string small = Eval("pvs_get_variable_list(\"/any\", \"Small\")");
    // With position 0, rfind matches only at the very start, so this is a prefix test that leaves
    // the later entries open.
    EXPECT_EQ(small.rfind("[[SmallVar], [", 0), 0u) << small;
    // A dataset text with a path names its own directory.
    EXPECT_EQ(
        Eval("pvs_get_variable_list(\"/other\", \"a/b/Large\", TRUE, FALSE, TRUE)").rfind("[[LargeVar]", 0),
        0u);
    EXPECT_EQ(Eval("pvs_get_variable_list(\"/any\", \"\")"), "<none>");
}

TEST_F(VariableWords, DatasetStatus) {
    OpenDocument();
    EXPECT_EQ(Eval("pvs_is_a_valid_dataset(\"/any\", \"dataset\")"), "[TRUE, TRUE, TRUE]");
    // The link's own answer: three truth values.
    const std::string status = Eval("pvs_is_a_valid_dataset(\"/any\", \"Small\")");
    // Counts the words whatever their order: [TRUE, FALSE, TRUE] would give two for the first word
    // and one for the second, 3 in all.
    int truthValues = 0;
    for (const char* word : {"TRUE", "FALSE"})
        for (size_t at = status.find(word); at != std::string::npos; at = status.find(word, at + 1))
            ++truthValues;
    EXPECT_EQ(truthValues, 3) << status;
    EXPECT_EQ(status.front(), '[');
    EXPECT_EQ(Eval("pvs_is_a_valid_dataset(\"/any\")"), "<none>");
}

TEST_F(VariableWords, VariableInformationFromATemporaryDataset) {
    OpenDocument();
    const std::string info = Eval("pvs_get_var_info(\"/any\", \"Small\", \"SmallVar\")");
    EXPECT_EQ(info.rfind("SmallVar\n\n", 0), 0u) << info;
    EXPECT_EQ(Eval("pvs_get_var_info_list(\"/any\", \"Small\", \"SmallVar\")"), "[TRUE, TRUE]");
}

TEST_F(VariableWords, WithoutADocumentThereIsNoLinkAndTheBusyCursorIsBack) {
    // Taken before the call, as only the balance counts: the depth must be the same again even
    // when the function finds no link.
    const int depth = pvs_working_cursor_depth();
    EXPECT_EQ(Eval("pvs_get_variable_list(\"/any\", \"Small\")"), "<none>");
    EXPECT_EQ(pvs_working_cursor_depth(), depth);
    // With no document, the answer is the same three TRUE values that the name "dataset" gets in
    // DatasetStatus.
    EXPECT_EQ(Eval("pvs_is_a_valid_dataset(\"/any\", \"Small\")"), "[TRUE, TRUE, TRUE]");
    EXPECT_EQ(Eval("pvs_is_a_valid_expression(\"n\", \"1+1\")"), "FALSE");
    EXPECT_EQ(Eval("pvs_get_sweep_start(\"SmallVar\")"), "<none>");
}

} // namespace
