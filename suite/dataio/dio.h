// The data-file library: imports SPICE raw, Touchstone and CSV files into datasets and exports datasets
// to Touchstone and CSV. The kind numbers are listed in docs/dataset-format.md.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QYdataManager;
class QYvar;

// File kinds.
enum DioKindE : int {
    DioTouchstone1K = 1,
    DioTouchstone2K = 2,
    DioCsvK = 3,
    DioSpiceRawK = 4,
    DioSpiceRawBinaryK = 10,
};

// Error codes; dio_errnum_to_strg gives their texts.
enum DioErrorE : int {
    DioOkE = 0,
    DioOpenE,
    DioKindE,
    DioFormatE,
    DioSyntaxE,
    DioNumberE,
    DioCountE,
    DioTruncatedE,
    DioSizeE,
    DioUnsupportedE,
    DioDatasetE,
    DioWriteE,
    DioNoDataE,
    DioReadOnlyE,
};

// The file entry handed over by the dataset server: the file, its open mode ("r", "w" or "wb"), the kind
// and the kind record (the kind's options at fixed byte offsets), plus what the last call left behind.
struct DioFileEntryT {
    std::string name;
    std::string mode = "r";
    int kind = 0;
    std::array<unsigned char, 64> record{};
    int kind3Flag = 0;

    int errorCode = DioOkE;
    int errorLine = 0; // 0 when the error has no line
    std::string errorDetail;
    std::vector<std::string> produced; // names of the variables the last read made

    // What a read adds to the file's own contents: the dataset's display attributes (name, value; see
    // docs/dataset-format.md) and attributes of a variable's values (variable, name, value), such as the
    // plotting marks a measurement database writes. A variable the file does not have fails the read.
    struct VariableAttributeT {
        std::string variable;
        std::string name;
        std::string value;
    };
    std::vector<std::pair<std::string, std::string>> datasetAttributes;
    std::vector<VariableAttributeT> variableAttributes;
};

// Options of a kind record, decoded: the format code, mode d, width e, flag f, option g, reference
// impedance and the two extra flags of kind 2.
struct DioOptionsT {
    int format = 0;
    int d = 3;
    int e = 6;
    int f = 0;
    int g = 1;
    double reference = 50.0;
    int flag48 = 0;
    int flag52 = 0;
};
DioOptionsT dio_entry_options(const DioFileEntryT& entry);

// Imports the entry's file into a data manager opened for writing and commits the new dataset; nothing
// is committed on error. Answers an error code (0 ok). The tool variant is the same read for the
// command-line tools, whose errors are shown as one status line.
int dio_read_data(DioFileEntryT* entry, QYdataManager* dm);
int dio_read_data_dftool(DioFileEntryT* entry, QYdataManager* dm);
// Writes the variables (in order) to the entry's file; the file is replaced only when complete.
int dio_write_data(DioFileEntryT* entry, const std::vector<QYvar*>& vars);
int dio_write_data_dftool(DioFileEntryT* entry, const std::vector<QYvar*>& vars);

// Line of the last error (0 when none or not line-bound).
int dio_get_error_line(const DioFileEntryT* entry);
const char* dio_errnum_to_strg(int code);
// "file:line: text: detail" of the last error, or an empty text.
std::string dio_error_message(const DioFileEntryT* entry);
// Forgets what the last call produced.
void dio_remove_file_entry(DioFileEntryT* entry);

// The port names of a dataset about to be written as Touchstone: 0 when a string variable "ports" holds
// one name per port of the S, Y, Z, H or G matrix, -1 otherwise.
int findPortNames(const std::vector<QYvar*>& vars, std::vector<std::string>& names);
