// Handles of registered expressions.
#include "model/DSScommC.h"

#include "model/PVexpressC.h"

#include <cerrno>
#include <cstdlib>
#include <string>

int64_t DSScommC::Register(PVexpressC* expression) {
    const int64_t h = next_++;
    byHandle_[h] = expression;
    return h;
}

int64_t DSScommC::ExpressionFromHandle(const StringC& text) const {
    if (text.IsEmpty()) return 0;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it; an old error would reject a good
    // handle.
    errno = 0;
    const long long h = std::strtoll(text.c_str(), &end, 10);
    // Trailing characters fail the text: "12x" stops at the x and answers 0.
    if (errno != 0 || !end || *end != '\0') return 0;
    return byHandle_.count(h) ? h : 0;
}

StringC DSScommC::HandleText(int64_t handle) {
    return StringC(std::to_string(handle));
}

PVexpressC* DSScommC::FindByName(const StringC& name) const {
    // The map is ordered by handle, so among equal names the earliest registered wins.
    for (const auto& [handle, expression] : byHandle_)
        if (expression && expression->Name() == name) return expression;
    return nullptr;
}

const DSScommC::VariableT* DSScommC::FindVariable(const StringC& name) const {
    auto it = variables_.find(name.str());
    return it == variables_.end() ? nullptr : &it->second;
}
