// Standard words for output and text files: print, fputs, fopen, fclose, fgets, stdout, stderr.
#include "zsl/Interp.h"
#include "zsl/StdWords.h"
#include "zsl/ValueOps.h"

#include <cstdio>
#include <cstring>

namespace zsl {

namespace {

// A stream value's payload. Copies of the value share it; the file closes with the last copy.
struct StreamT {
    // Null once the stream is closed. As copies share the payload, closing one closes them all.
    std::FILE* file;
    int standard; // 1 stdout (through the output hook), 2 stderr, 0 a file of our own
};

// Runs for the fclose word and again as the type's close function, so it has to bear a second
// call: the null file then skips fclose and the result is 1. Standard streams are marked closed,
// but their FILE stays open for the rest of the process.
int CloseStream(void* payload) {
    auto* s = static_cast<StreamT*>(payload);
    // fclose writes what is still buffered: its failure is a failed write.
    const int ok = s->file && !s->standard ? std::fclose(s->file) == 0 : 1;
    s->file = nullptr;
    return ok;
}

const AvalTypeT* StreamType() {
    // Created once and kept, because ArgStream recognizes a stream by comparing this pointer; a
    // second type of the same name would not match.
    static const AvalTypeT* type = aval_create_typex("FILE", sizeof(StreamT), CloseStream);
    return type;
}

AvalT MakeStream(std::FILE* file, int standard) {
    StreamT s{file, standard};
    AvalT* boxed = aval_allocf_value(StreamType(), &s);
    // The value is moved out of its heap box and the box deleted here, so callers own a plain
    // value and have nothing to free.
    AvalT v = std::move(*boxed);
    delete boxed;
    return v;
}

StreamT* ArgStream(int i) {
    if (!ArgsAtLeast(i + 1)) return nullptr;
    const AvalT& v = Arg(i);
    if (aval_type(&v) != StreamType()) {
        arun_parm_error(i, 304, "wrong type of parameter");
        return nullptr;
    }
    return static_cast<StreamT*>(aval_value_data(&v));
}

AvalT* Print() {
    std::string line;
    // The texts are joined without a separator and written in one go, so an error in a later
    // argument leaves nothing printed.
    for (int i = 0; i < ArgCount(); ++i)
        if (!AppendText(line, Arg(i), false)) {
            aerr_error("string too long");
            return nullptr;
        }
    line += '\n';
    WriteOutput(line);
    return nullptr;
}

AvalT* Fputs() {
    StreamT* s = ArgStream(0);
    std::string text;
    if (!s || !ArgString(1, text)) return nullptr;
    // The output hook does not use file, so this case comes before the test for a closed stream.
    if (s->standard == 1) {
        WriteOutput(text);
        return ReturnInteger(1);
    }
    if (!s->file) {
        aerr_error("the stream is closed");
        return nullptr;
    }
    // A short write gives 0 instead of an error. A result of 1 may still mean that the text is
    // only buffered, so a full disk can show up as late as fclose.
    return ReturnInteger(std::fwrite(text.data(), 1, text.size(), s->file) == text.size());
}

AvalT* Fopen() {
    std::string path, mode;
    if (!ArgString(0, path) || !ArgString(1, mode)) return nullptr;
    static const char* const kModes[] = {"r",  "w",  "a",  "r+",  "w+",  "a+",
                                         "rb", "wb", "ab", "r+b", "w+b", "a+b"};
    bool known = false;
    for (const char* m : kModes)
        known = known || mode == m;
    // C leaves the effect of an unknown mode string undefined, so none may reach fopen. The match
    // is exact: "r+b" is taken, "rb+" is not.
    if (!known) {
        arun_parm_error(1, 304, "unknown file mode");
        return nullptr;
    }
    std::FILE* f = std::fopen(path.c_str(), mode.c_str());
    // A file that cannot be opened gives NULL without an error, so a script can test for it.
    return f ? Return(MakeStream(f, 0)) : nullptr;
}

AvalT* Fclose() {
    StreamT* s = ArgStream(0);
    if (!s) return nullptr;
    // Noted before CloseStream clears the pointer. Closing a stream a second time thus gives 0,
    // although CloseStream itself returns 1 for a null file.
    int ok = s->file != nullptr;
    ok = CloseStream(s) && ok;
    return ReturnInteger(ok);
}

AvalT* Fgets() {
    StreamT* s = ArgStream(0);
    if (!s) return nullptr;
    if (!s->file || s->standard) {
        aerr_error("the stream cannot be read");
        return nullptr;
    }
    std::string line;
    // An int, so that EOF stays distinct from the byte 0xFF.
    int c;
    while ((c = std::fgetc(s->file)) != EOF) {
        line += char(c);
        if (c == '\n') break;
        if (line.size() >= kMaxStringLength) {
            aerr_error("line too long");
            return nullptr;
        }
    }
    // Nothing was read before the end or a read error, which gives NULL. A blank line still holds
    // its '\n', and a last line without one is returned as it is.
    if (line.empty()) return nullptr;
    return ReturnString(std::move(line));
}

constexpr NativeRowT kOutputWords[] = {
    {"print", Print}, {"fputs", Fputs}, {"fopen", Fopen}, {"fclose", Fclose}, {"fgets", Fgets},
};

} // namespace

void RegisterOutputWords(AvocC* voc) {
    DefineNatives(voc, kOutputWords);
    AvalT out = MakeStream(stdout, 1);
    AvalT err = MakeStream(stderr, 2);
    avoc_define_value(voc, "stdout", &out);
    avoc_define_value(voc, "stderr", &err);
}

} // namespace zsl
