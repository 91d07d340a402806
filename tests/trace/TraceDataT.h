// Datasets for the trace tests, imported from simulator files the way a user imports them (SPICE raw,
// CSV) or written through the data manager where no file format carries the type (bus words); read
// through the in-process library link.
#pragma once

#include "data/DatasetLibraryC.h"
#include "data/PVexpressC.h"
#include "dataio/dio.h"
#include "dataset/QYdataManager.h"
#include "expr/aexpr.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tracetest {

class TraceDataT {
public:
    TraceDataT() { aexpr_initialize(); }

    std::string Path(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }

    // Imports a file (kind from dio.h) into NAME.ds.
    void Import(const std::string& file, const std::string& text, int kind, const std::string& name) {
        std::ofstream(Path(file)) << text;
        QYdmParamsT params;
        params.flags = QYdmParamsT::WriteF;
        std::string error;
        auto dm = QYdataManager::dm_new(QYdatasetKind, Path(name + ".ds"), params, &error);
        ASSERT_TRUE(dm) << error;
        DioFileEntryT entry;
        entry.name = Path(file);
        entry.kind = kind;
        ASSERT_EQ(dio_read_data_dftool(&entry, dm.get()), DioOkE) << dio_error_message(&entry);
    }

    // A transient run stepped `steps` times: time = 0 .. points - 1, v(a) = (step + 1) * time.
    void ImportSteppedRaw(const std::string& name, int steps, int points) {
        std::string raw;
        for (int s = 0; s < steps; ++s) {
            raw += "Title: t\nPlotname: Transient Analysis\nFlags: real\nNo. Variables: 2\nNo. Points: " +
                   std::to_string(points) + "\nVariables:\n\t0\ttime\ttime\n\t1\tv(a)\tvoltage\nValues:\n";
            for (int i = 0; i < points; ++i)
                raw += " " + std::to_string(i) + "\t" + std::to_string(i) + "\n\t" + std::to_string((s + 1) * i) + "\n";
        }
        Import(name + ".raw", raw, DioSpiceRawK, name);
    }

    // The link to NAME.ds.
    DatasetLibraryC& Link(const std::string& name) {
        links_.push_back(std::make_unique<DatasetLibraryC>(StringC(dir_.path().toStdString()), StringC(name), nullptr));
        return *links_.back();
    }

private:
    QTemporaryDir dir_;
    std::vector<std::unique_ptr<DatasetLibraryC>> links_;
};

} // namespace tracetest
