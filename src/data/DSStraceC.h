// Debug tracing of dataset-link operations: BEGIN and END lines with the elapsed time in the data
// manager's debug log, written only while both of its debug flags are on.
#pragma once

#include "dataset/QYdebug.h"

class DSStraceC {
public:
    // name is the qualified name of the operation; detail, when given, follows it on the BEGIN line.
    explicit DSStraceC(const char* name, const char* detail = nullptr);
    ~DSStraceC();
    DSStraceC(const DSStraceC&) = delete;
    DSStraceC& operator=(const DSStraceC&) = delete;

private:
    const char* name_;
    bool on_;
    QYdebugTimeT timer_{};
};
