// Fuzzing target of the data-file readers: the input is imported as a SPICE raw, Touchstone (version 1
// and 2) and CSV file into a scratch dataset; every outcome but a crash, a hang or a sanitizer report is
// fine.
#include "dataio/dio.h"
#include "dataset/QYdataManager.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string Scratch() {
    static const std::string dir = [] {
        std::string d = (std::filesystem::temp_directory_path() / ("pvs_fuzz_dataio_" + std::to_string(getpid())))
                            .string();
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    struct KindT {
        int kind;
        const char* name;
    };
    static const KindT kinds[] = {{DioSpiceRawK, "in.raw"},     {DioSpiceRawBinaryK, "in.raw"},
                                  {DioTouchstone1K, "in.s2p"},  {DioTouchstone2K, "in.ts"},
                                  {DioTouchstone1K, "in.s1p"},  {DioCsvK, "in.csv"}};
    for (const KindT& k : kinds) {
        const std::string path = Scratch() + "/" + k.name, ds = Scratch() + "/out.ds";
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), long(size));
        std::string error;
        auto dm = QYdataManager::dm_new(QYdatasetKind, ds, {64, 8, QYdmParamsT::ReadF | QYdmParamsT::WriteF}, &error);
        if (!dm) continue;
        DioFileEntryT entry;
        entry.name = path;
        entry.kind = k.kind;
        dio_read_data(&entry, dm.get());
        dm.reset();
        std::error_code ec;
        std::filesystem::remove(ds, ec);
    }
    return 0;
}
