// File control of the data manager: a dataset file opened for byte streams ("channels") that the
// dataset server reads and writes for its clients. Streams live in the file's "streams" group.
#pragma once

#include "dataset/HdfHandleC.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QYdatasetFileC;

// Open parameters: the file, three integers the server passes through, and flag bits 0-2
// (read, write, create when missing).
struct QYvmParamsT {
    enum : int { ReadF = 1, WriteF = 2, CreateF = 4 };
    std::string name;
    int64_t a = 0, b = 0, c = 0;
    int flags = ReadF;
};

class QYvmControl {
public:
    ~QYvmControl();
    const std::string& path() const;
    bool writable() const { return writable_; }
    // 1 on this (little-endian) host, 2 on a big-endian one.
    int byteorder() const;

    // Opens a stream (created when writing and missing); the channel number, or -1.
    int open(const std::string& stream, int write, int flags);
    // Bytes read from the channel's position (0 at the end), or -1.
    int64_t read(int channel, void* buffer, int64_t max);
    // Bytes written at the channel's position, growing the stream as needed, or -1.
    int64_t write(int channel, const void* buffer, int64_t n);
    int seek(int channel, int64_t position);
    int64_t size(int channel);
    int flush(int channel);
    int close(int channel);
    // Flushes every channel and the file.
    int FlushFile();

private:
    friend QYvmControl* QYvmControl_new(int, const QYvmParamsT&);
    friend void QYvmControl_assign_debug(QYvmControl*);
    struct ChannelT {
        HdfHandleC set;
        int64_t position = 0;
        bool write = false;
    };
    QYvmControl() = default;
    ChannelT* Channel(int channel);
    void Log(const std::string& text) const;

    std::shared_ptr<QYdatasetFileC> file_;
    bool writable_ = false;
    bool debug_ = false;
    std::vector<std::unique_ptr<ChannelT>> channels_;
};

// A control for a file of the given kind (only the dataset kind, 4), or null.
QYvmControl* QYvmControl_new(int kind, const QYvmParamsT& params);
// Takes the data manager's debug settings: channel operations are then logged.
void QYvmControl_assign_debug(QYvmControl* control);
int QYvmControl_64_bit_support(const QYvmControl* control);
int QYvmControl_flush(QYvmControl* control);
void QYvmControl_delete(QYvmControl* control);
// 2 when this process has the dataset open for writing, 1 for reading, 0 otherwise.
int QYvmControl_is_open(const char* path, int kind);
// 1 when the file exists; flag is then 0 for a valid dataset file, 1 for any other file.
int QYvmFile_exists(const char* path, int* flag);
