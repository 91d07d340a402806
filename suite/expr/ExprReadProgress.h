// The progress of reading variables into equations. A large variable takes seconds to read; the program
// above shows a progress dialog with Cancel while it is read. Without the calls, reads go on unseen.
#pragma once

#include <cstdint>
#include <string>

struct ExprReadProgressT {
    // A read of the variable of that name begins, of about values values in all (reads may nest).
    void (*begin)(const std::string& name, int64_t values) = nullptr;
    // n more values were read; false once the user has cancelled, which ends the read.
    bool (*advance)(int64_t n) = nullptr;
    // The read begun last has ended.
    void (*end)() = nullptr;
};

void expr_set_read_progress(const ExprReadProgressT& calls);
const ExprReadProgressT& expr_read_progress();

// One read's begin and end, through the calls installed.
class ExprReadScopeT {
public:
    ExprReadScopeT(const std::string& name, int64_t values);
    ~ExprReadScopeT();
    ExprReadScopeT(const ExprReadScopeT&) = delete;
    ExprReadScopeT& operator=(const ExprReadScopeT&) = delete;
    // false once the user has cancelled.
    static bool Advance(int64_t n);

private:
    bool begun_ = false;
};
