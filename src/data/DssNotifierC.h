// Change notices of the in-process dataset server: which expressions of a context changed
// ("NOTIFY EXPRCH <context> <n> <ids>") and that datasets changed ("NOTIFY DATASETCHANGE"). Clients in
// other processes get them as GEMX messages; once the program's own link uses the server (in-process
// mode) they go to the four callbacks that link sets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using DssNotifyFnT = void (*)(const char* text);

class DssNotifierC {
public:
    enum KindE : int { ExprChangeE = 1, DatasetChangeE = 2, DataChangedE = 3, StatusE = 4 };
    // A batch is sent before its text would pass this many characters.
    static constexpr size_t BatchLimit = 65436;
    static constexpr size_t BatchStart = 100;

    static DssNotifierC& Instance();

    void SetCallback(int kind, DssNotifyFnT fn);
    void SetInProcess() { inProcess_ = true; }
    bool InProcess() const { return inProcess_; }

    // Sends the ids of one context (the excluded id skipped) in batches to its client, or to callback 1
    // for the program's own contexts (client -1) in in-process mode.
    void SendExpressionChanges(int64_t context, int64_t client, const std::vector<int64_t>& ids,
                               int64_t excluded);
    // Callback 2 in in-process mode; with mode 1 (a change, not a reset) also the other processes whose
    // contexts asked for dataset notices.
    void DatasetChanged(int mode);
    void DataChanged();
    void Status(const char* text);

private:
    void Call(int kind, const char* text);
    void SendBatch(int64_t context, int64_t client, int64_t count, const std::string& ids);

    DssNotifyFnT callbacks_[4] = {nullptr, nullptr, nullptr, nullptr};
    bool inProcess_ = false;
};
