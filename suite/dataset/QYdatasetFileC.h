// An open dataset file, shared by the variables read from it, and the process-wide table of open files.
#pragma once

#include "dataset/HdfHandleC.h"

#include <memory>
#include <string>

// Change notices of the data manager, each with the dataset's path: a dataset was written (its new
// file took its name), opened for reading, opened for writing, closed. Null slots are skipped.
using QYcnotifyFn = void (*)(const char* path);
void QYcnotify_set_fcns(QYcnotifyFn written, QYcnotifyFn openedRead, QYcnotifyFn openedWrite,
                        QYcnotifyFn closed);
void QYcnotify_written(const std::string& path);

class QYdatasetFileC {
public:
    static constexpr const char* FormatName = "pvs-dataset";
    static constexpr int FormatVersion = 1;

    // Opens an existing dataset file and checks its format marks; null with error on failure.
    static std::shared_ptr<QYdatasetFileC> Open(const std::string& path, bool write, int64_t cacheKb,
                                                int64_t cacheSlots, std::string& error);
    // Creates (or truncates) a dataset file with its format marks and the variable group; the table of
    // open files counts it as a writer of tablePath (the dataset it will replace).
    static std::shared_ptr<QYdatasetFileC> Create(const std::string& path, const std::string& tablePath,
                                                  std::string& error);
    ~QYdatasetFileC();

    hid_t id() const { return file_.get(); }
    const std::string& path() const { return path_; }
    bool write() const { return write_; }
    // Closes the file now; the object stays as an empty shell.
    void Close();

    // 2 when this process has the file open for writing, 1 for reading only, 0 when not open.
    static int OpenState(const std::string& path);
    // The key the table uses: the absolute, normalised path.
    static std::string Canonical(const std::string& path);

private:
    QYdatasetFileC(HdfHandleC file, std::string path, const std::string& tablePath, bool write);
    HdfHandleC file_;
    std::string path_;
    std::string key_;
    bool write_ = false;
};
