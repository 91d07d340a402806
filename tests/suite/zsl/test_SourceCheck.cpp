// The check that a text would read back, made without running it: documents with "nan" or "inf" written
// for a number parse but stop at their first use, and the check finds them where a run would.
#include "ZslTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using namespace zsltest;

namespace {

struct CheckCaseT {
    const char* what;
    const char* text;
    const char* problem; // the formatted problem; empty when the text reads back
};

class SourceCheck : public ::testing::TestWithParam<CheckCaseT> {};

TEST_P(SourceCheck, FindsWhatARunWouldStopAt) {
    RegisterRecordingVocabulary();
    const CheckCaseT& c = GetParam();
    ZslMessageT problem;
    const int ok = zsl_check_source("PVS_ZSL", c.text, "doc.pvs", {"pvoId"}, &problem);
    EXPECT_EQ(ok != 0, std::string(c.problem).empty()) << problem.Format();
    if (!ok) EXPECT_EQ(problem.Format(), c.problem);
    // The check runs nothing: a text it passes defines no function until it is read.
    EXPECT_EQ(avoc_find_word(avoc_find("PVS_ZSL"), "pvs_check_doc"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SourceCheck,
    ::testing::Values(
        CheckCaseT{"document", "defun pvs_check_doc()\n{\n\tdecl goId0;\n\tgoId0 = get_first(pvoId, \"Page\");\n"
                               "\tset(goId0, \"Zrot\", 0.000000);\n}\npvs_check_doc();\n", ""},
        CheckCaseT{"nan", "defun pvs_check_doc()\n{\n\tdecl goId0;\n\tset(goId0, \"Zrot\", -nan);\n}\n"
                          "pvs_check_doc();\n", "doc.pvs:4:22: undefined name 'nan'"},
        CheckCaseT{"inf at the top", "set(pvoId, \"MaxValue\", inf);\n", "doc.pvs:1:24: undefined name 'inf'"},
        CheckCaseT{"readable non-finite forms", "set(pvoId, \"A\", 1e999); set(pvoId, \"B\", -1e999);"
                                                " set(pvoId, \"C\", (0.0/0.0));", ""},
        CheckCaseT{"parameters, locals and globals set anywhere",
                   "defun pvs_check_doc(a)\n{\n\tdecl b;\n\tc = a;\n\treturn a + b + c + later + PVStestGlobal;\n}\n"
                   "decl later = 1;\nPVStestGlobal = 2;\n", ""},
        CheckCaseT{"constants and words of the vocabulary", "x = pvsFormatAutomatic; y = get_pvs;", ""},
        CheckCaseT{"syntax", "set(pvoId, \"A\", );\nset(pvoId, ;\n", "doc.pvs:2:12: expected an expression near ';'"}),
    [](const ::testing::TestParamInfo<CheckCaseT>& info) {
        std::string name;
        for (char c : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

} // namespace
