// The fake library's functions are natives of "PVS_ZSL": a pool of small entry points, one per defined
// name, since a native does not learn the name it was called by.
#include "FakeScriptLibrary.h"

#include "model/pvs_zsl_calls.h"
#include "zsl/Arun.h"
#include "zsl/Avoc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace {

FakeScriptLibrary* current = nullptr;

constexpr int kSlots = 96;

template <int I> AvalT* slotEntry() {
    return current ? current->Run(I) : nullptr;
}

template <int... I>
constexpr std::array<AutilNativeFn, sizeof...(I)> makeSlots(std::integer_sequence<int, I...>) {
    return {&slotEntry<I>...};
}

const std::array<AutilNativeFn, kSlots> kSlotEntries = makeSlots(std::make_integer_sequence<int, kSlots>());

} // namespace

std::string pvsScriptValueText(const AvalT* value) {
    if (!value) return "NULL";
    switch (ZslValueC::KindOf(value)) {
    case ZslValueC::IntegerE:
        return std::to_string(aval_integer_value(value));
    case ZslValueC::RealE: {
        char text[32];
        std::snprintf(text, sizeof text, "%g", aval_real_value(value));
        return text;
    }
    case ZslValueC::StringE:
        return "\"" + std::string(aval_string_data(value), aval_string_length(value)) + "\"";
    case ZslValueC::BoolE:
        return aval_integer_value(value) ? "true" : "false";
    case ZslValueC::ListE: {
        std::string text = "list(";
        for (int i = 0; i < aval_list_length(value); ++i)
            text += (i ? ", " : "") + pvsScriptValueText(aval_nth_list(value, i));
        return text + ")";
    }
    case ZslValueC::HandleE:
        return "handle";
    default:
        return aval_type(value) == AvalNull ? "NULL" : aval_type_name(value);
    }
}

std::string FakeScriptLibrary::CallT::ArgsText() const {
    std::string text;
    for (size_t i = 0; i < args.size(); ++i)
        text += (i ? ", " : "") + pvsScriptValueText(args[i].value());
    return text;
}

FakeScriptLibrary::FakeScriptLibrary() {
    if (current) ADD_FAILURE() << "a second fake script library while one lives";
    current = this;
}

FakeScriptLibrary::~FakeScriptLibrary() {
    AvocC* vocabulary = avoc_find(kPvsVocabularyName);
    for (const std::string& name : slotNames_)
        avoc_set_word_block_flag(avoc_find_word(vocabulary, name.c_str()), 1);
    if (current == this) current = nullptr;
}

FakeScriptLibrary::FunctionT& FakeScriptLibrary::Define(const std::string& name) {
    FunctionT& function = functions_[name];
    if (function.slot < 0) {
        if (int(slotNames_.size()) >= kSlots)
            throw std::length_error("fake script library: too many functions");
        function.slot = int(slotNames_.size());
        slotNames_.push_back(name);
        AvocWordC* word =
            avoc_define_native(avoc_create(kPvsVocabularyName), name.c_str(), kSlotEntries[function.slot]);
        // An earlier library of the same run blocked it when it went.
        avoc_set_word_block_flag(word, 0);
    }
    return function;
}

void FakeScriptLibrary::Answer(const std::string& name, std::vector<AnswerFnT> answers) {
    FunctionT& function = Define(name);
    function.answers = std::move(answers);
    function.next = 0;
}

void FakeScriptLibrary::AnswerNothing(const std::string& name) {
    Answer(name, Nothing());
}
void FakeScriptLibrary::AnswerText(const std::string& name, const std::string& text) {
    Answer(name, Text(text));
}
void FakeScriptLibrary::AnswerInteger(const std::string& name, int64_t n) {
    Answer(name, Integer(n));
}
void FakeScriptLibrary::AnswerTexts(const std::string& name, const QStringList& texts) {
    Answer(name, Texts(texts));
}
void FakeScriptLibrary::AnswerHandle(const std::string& name, const IterIdC& handle) {
    Answer(name, Handle(handle));
}
void FakeScriptLibrary::Fail(const std::string& name, const std::string& message) {
    Answer(name, Failure(message));
}

FakeScriptLibrary::AnswerFnT FakeScriptLibrary::Text(const std::string& text) {
    return [text](const CallT&) { return ZslValueC::FromString(text.c_str()); };
}

FakeScriptLibrary::AnswerFnT FakeScriptLibrary::Texts(const QStringList& texts) {
    return [texts](const CallT&) {
        AvalT* list = aval_create_list(0);
        for (const QString& text : texts) {
            AvalT* item = aval_copy_string(text.toLocal8Bit().constData());
            list = aval_append_list_item(list, item);
            aval_free_value(item);
        }
        return ZslValueC::Wrap(list, true);
    };
}

FakeScriptLibrary::AnswerFnT FakeScriptLibrary::Integer(int64_t n) {
    return [n](const CallT&) { return ZslValueC::FromInteger(n); };
}

FakeScriptLibrary::AnswerFnT FakeScriptLibrary::Handle(const IterIdC& handle) {
    return [handle](const CallT&) { return ZslValueC::FromIterId(handle); };
}

FakeScriptLibrary::AnswerFnT FakeScriptLibrary::Nothing() {
    return [](const CallT&) { return ZslValueC(); };
}

FakeScriptLibrary::AnswerFnT FakeScriptLibrary::Failure(const std::string& message) {
    return [message](const CallT&) {
        aerr_error(message.c_str());
        return ZslValueC();
    };
}

AvalT* FakeScriptLibrary::Run(int slot) {
    if (slot < 0 || slot >= int(slotNames_.size())) return nullptr;
    FunctionT& function = functions_[slotNames_[slot]];
    CallT call;
    call.name = slotNames_[slot];
    for (int i = 0; i < arun_num_parm(); ++i) {
        AvalT* arg = nullptr;
        arun_get_parm(i, 0, &arg);
        call.args.push_back(ZslValueC::Wrap(arg ? arg : aval_create_null(), true));
    }
    calls_.push_back(std::move(call));
    if (function.answers.empty()) return nullptr;
    const AnswerFnT& answer = function.answers[std::min(function.next, function.answers.size() - 1)];
    ++function.next;
    return answer(calls_.back()).Release();
}

std::vector<std::string> FakeScriptLibrary::Names() const {
    std::vector<std::string> names;
    for (const CallT& call : calls_)
        names.push_back(call.name);
    return names;
}

int FakeScriptLibrary::Count(const std::string& name) const {
    int n = 0;
    for (const CallT& call : calls_)
        n += call.name == name;
    return n;
}

const FakeScriptLibrary::CallT* FakeScriptLibrary::Last(const std::string& name) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}
