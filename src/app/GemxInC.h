// A parent command as the dispatcher sees it: the command's index in the word table and its argument text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class GemxInC {
public:
    GemxInC(int32_t index, const char* arguments)
        : index_(index), arguments_(arguments ? std::optional<std::string>(arguments) : std::nullopt) {}

    int32_t Index() const { return index_; }
    // Null when the command came without arguments.
    const char* Arguments() const { return arguments_ ? arguments_->c_str() : nullptr; }

private:
    int32_t index_;
    std::optional<std::string> arguments_;
};
