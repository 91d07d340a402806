// A transient dataset of one voltage and a document over it, for the tests that choose another default
// dataset for an open document: datasets that differ only in v(out)'s values, and a page whose equation
// and rectangular plot read v(out) from "rising" in the data folder beside the document.
#pragma once

#include "dataset/QYdataManager.h"
#include "dataset/QYvar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testsupport {

// Writes the dataset at path: v(out) over eleven time points, from first to last. With a display
// statement the dataset also carries the statement an empty document runs when it reads the dataset.
inline void WriteVoutDataset(const std::string& path, double first, double last,
                             const std::string& displayStatement = "") {
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, path, {0, 0, QYdmParamsT::WriteF}, &error);
    ASSERT_TRUE(dm) << error;
    std::vector<double> time, vout;
    for (int i = 0; i <= 10; ++i) {
        time.push_back(i * 1e-3);
        vout.push_back(first + (last - first) * i / 10.0);
    }
    const QYcolumnInfoT sweep{"time", QYrealT, 0, {}};
    QYattributeList tran;
    tran.set("analysis", "Transient Analysis");
    QYvarBuilderC* t = dm->dm_add_var("time", {sweep}, {}, tran, error);
    ASSERT_NE(t, nullptr) << error;
    t->AppendIndep(0, time.data(), int64_t(time.size()));
    QYvarBuilderC* v = dm->dm_add_var("v(out)", {sweep}, {{"v(out)", QYrealT, 0, {}}}, tran, error);
    ASSERT_NE(v, nullptr) << error;
    v->ShareIndep(0, *t, 0);
    v->AppendDep(0, vout.data(), int64_t(vout.size()));
    if (!displayStatement.empty()) {
        const std::string variable = "__internal_dataset_variable__.DatasetTemplateString";
        QYvarBuilderC* a = dm->dm_add_var(variable, {}, {{variable, QYstringT, 0, {}}}, {}, error);
        ASSERT_NE(a, nullptr) << error;
        a->AppendDepStrings(0, &displayStatement, 1);
    }
    ASSERT_TRUE(dm->dm_commit(error)) << error;
}

// The document's script: a page with the equation (over v(out)) and a rectangular plot of v(out),
// reading "rising".
inline std::string VoutDocument(const std::string& equation) {
    return R"zsl(defun pvs_load_document()
{
	set(pvoId, "Path", pvs_get_exec_path(what_file(0)));
	set(pvoId, "Name", pvs_get_exec_file(what_file(0)));
	set(pvoId, "DefaultDatasetPath", pvs_get_exec_path(what_file(0)) + "/data");
	set(pvoId, "DefaultDataset", "rising");
	set(pvoId, "EnableExpressionUpdates", FALSE);
pageId = get(pvoId, "CurrentPage");
if (pageId == NULL) pageId = get_first(pvoId, "Page");
if (pageId == NULL) pageId = get_new(pvoId, "Page");
goId0 = get_new(pageId, "Equation");
	set(goId0, "Expression", ")zsl" +
           equation + R"zsl(");
	set(goId0, "AutoCalculate", TRUE);
	set(goId0, "Left", 500); set(goId0, "Top", 250); set(goId0, "Right", 4000); set(goId0, "Bottom", 500);
goId0 = get_new(pageId, "Plot");
	set(goId0, "Left", 500); set(goId0, "Top", 1000); set(goId0, "Right", 7000); set(goId0, "Bottom", 5000);
	get_new(goId0, "Axis", 1, "X Axis");
	get_new(goId0, "Axis", 2, "Y Axis");
	get_new(goId0, "Trace", "v(out)", "X Axis", "Y Axis");
	set(goId0, "InitPlot", 0);
	set(pvoId, "UpdateAllExpressions", TRUE);
	set(pvoId, "EnableExpressionUpdates", TRUE);
}
pvs_load_document();
)zsl";
}

} // namespace testsupport
