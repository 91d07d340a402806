/*
 * Keeps one program-wide set of callbacks, built on first use, which each scope looks up afresh at
 * every step.
 */
#include "expr/ExprReadProgress.h"

namespace {
ExprReadProgressT& Calls() {
    static ExprReadProgressT calls;
    return calls;
}
} // namespace

void expr_set_read_progress(const ExprReadProgressT& calls) {
    Calls() = calls;
}

const ExprReadProgressT& expr_read_progress() {
    return Calls();
}

ExprReadScopeT::ExprReadScopeT(const std::string& name, int64_t values) {
    if (Calls().begin && Calls().end) {
        Calls().begin(name, values);
        begun_ = true;
    }
}

ExprReadScopeT::~ExprReadScopeT() {
    // begun_ pairs end with a begin that really ran, even if callbacks were installed in between.
    if (begun_ && Calls().end) Calls().end();
}

bool ExprReadScopeT::Advance(int64_t n) {
    return !Calls().advance || Calls().advance(n);
}
