// Documents for script tests: a document bound to the script variable pvoId, the script library's
// snapshot writers loaded, the snapshot mode chosen per test, and helpers that read saved files and
// check their shape.
#pragma once

#include "../model/ObjectWorld.h"

#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVshapeKinds.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace documenttest {

// The value of the global default "SysOperation": the snapshot mode of the test.
inline int32_t gMode = 0;

inline bool readMode(const char* name, PVvalT& out) {
    if (std::string(name) != "SysOperation") return false;
    out.SetInt(gMode);
    return true;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Time stamps stand for the moment of the save; the rest of the text is fixed.
inline std::string withoutTimes(const std::string& text) {
    static const std::string shape = "\"0000-00-00T00:00:00Z\"";
    auto isStamp = [&](size_t at) {
        for (size_t i = 0; i < shape.size(); ++i) {
            const char c = text[at + i];
            if (shape[i] == '0' ? !std::isdigit(static_cast<unsigned char>(c)) : c != shape[i]) return false;
        }
        return true;
    };
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        if (at + shape.size() <= text.size() && isStamp(at)) {
            out += "\"TIME\"";
            at += shape.size();
        } else {
            out += text[at++];
        }
    }
    return out;
}

inline std::string withoutModifiedTime(const std::string& text) {
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind("\tset(pvoId, \"FileModifiedDateAndTime\"", 0) != 0) out += line + "\n";
    return out;
}

// Trimmed, with inner runs of white space made one blank.
inline std::string simplified(const std::string& line) {
    std::string out;
    bool blank = false;
    for (char c : line) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// The structure the safe save checks: one function defined with balanced braces, at most one
// get_first and no get_next outside strings, and a last line that calls the function.
inline bool hasSaveFileShape(const std::string& text) {
    std::istringstream in(text);
    std::string line, function = "XXXX", last;
    int depth = 0, firsts = 0;
    bool ok = true;
    auto endsWith = [](const std::string& s, const std::string& e) {
        return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
    };
    while (ok && std::getline(in, line)) {
        line = simplified(line);
        const std::string code = line.substr(0, line.find('"'));
        if (line.rfind("defun ", 0) == 0 && endsWith(line, "()"))
            function = line.substr(6, line.find('(') - 6);
        else if (endsWith(line, "{"))
            ++depth;
        else if (endsWith(line, "}") && !endsWith(line, ";}"))
            --depth;
        else if (code.find("get_first") != std::string::npos)
            ok = ++firsts < 2;
        else if (code.find("get_next") != std::string::npos)
            ok = false;
        if (!line.empty()) last = line;
    }
    return ok && depth == 0 && endsWith(last, ";") && last.substr(0, last.find('(')) == function;
}

// Documents reached from scripts through the global variable pvoId, with the script library's
// snapshot writers loaded.
class DocumentWorld : public ObjectWorld {
protected:
    std::unique_ptr<PVobjC> doc;
    std::string dir;

    void SetUp() override {
        ObjectWorld::SetUp();
        pvs_register_shape_kinds();
        PVbaseC::SetGlobalDefaultReader(readMode);
        gMode = 0;
        static const bool loaded =
            autil_read_file("PVS_ZSL", (std::string(PVS_FIXTURES) + "/../../zsl/PVOSnapShot.zsl").c_str());
        ASSERT_TRUE(loaded);
        char pattern[] = "/tmp/pvs_doc_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        Run("decl pvoId; defun pvs_test_bind(h) { pvoId = h; }");
        Fresh();
    }
    void TearDown() override {
        Run("pvoId = NULL;");
        doc.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        PVbaseC::SetGlobalDefaultReader(nullptr);
        ObjectWorld::TearDown();
    }

    // A new document, bound to pvoId.
    void Fresh() {
        Run("pvoId = NULL;");
        doc = std::make_unique<PVobjC>();
        IterIdC h;
        h.Place(doc.get(), doc.get(), IterIdC::KindNoneE, "Object", nullptr);
        AvalT* handle = pvs_make_zsl_id_value(h);
        aval_free_value(Call("pvs_test_bind", {handle}));
        aval_free_value(handle);
    }

    // Two pages whose names need escaping, a default dataset with a quote, grid settings.
    void Build() {
        Run("decl p;"
            "set(pvoId, \"Name\", \"golden\");"
            "p = get_first(pvoId, \"Page\"); set(p, \"Name\", \"first \\\"page\\\"\"); set(p, \"Uid\", 1001);"
            "p = get_new(pvoId, \"Page\"); set(p, \"Name\", \"back\\\\slash\\nnew line\"); set(p, \"Uid\", "
            "1002);"
            "set(pvoId, \"DefaultDataset\", \"run \\\"1\\\"\");"
            "set(pvoId, \"GridType\", 1); set(pvoId, \"GridOn\", 1); set(pvoId, \"DotGridColor\", 3);"
            "set(pvoId, \"LineGridColor\", 4); set(pvoId, \"SnapDistanceX\", 0.1);"
            "set(pvoId, \"SnapDistanceY\", 0.25); set(pvoId, \"SnapGridPerDisplayGridX\", 2);"
            "set(pvoId, \"SnapGridPerDisplayGridY\", 5); set(pvoId, \"SnapEnabled\", 0);"
            "set(pvoId, \"SnapAutoSetXY\", 0);");
    }

    // A box and a text on the first page, a line and an equation on the second.
    void AddShapes() {
        Run("decl q, g; q = get_first(pvoId, \"Page\");"
            "g = get_new(q, \"Box\"); set(g, \"Uid\", 2001); set(g, \"Name\", \"box\");"
            "set(g, \"Right\", 300); set(g, \"Bottom\", 200); set(g, \"FillPattern\", -2);"
            "g = get_new(q, \"Text\"); set(g, \"Uid\", 2002);"
            "set(g, \"String\", \"say \\\"hi\\\" \\\\ then\\nnext line\");"
            "q = get_next(q);"
            "g = get_new(q, \"Line\"); set(g, \"Uid\", 2003); set(g, \"EndX\", 500); set(g, \"EndY\", 40);"
            "g = get_new(q, \"Equation\"); set(g, \"Uid\", 2004); set(g, \"Expression\", \"gain = 2\");");
    }

    // Saves the bound document with a writer of the script library; the file's text.
    std::string Save(const char* writer, const std::string& name) {
        const std::string path = dir + "/" + name;
        AvalT* file = aval_copy_string(path.c_str());
        AvalT* handle = Eval("pvoId").ToZsl();
        AvalT* done = Call(writer, {file, handle});
        EXPECT_NE(done, nullptr);
        aval_free_value(done);
        aval_free_value(file);
        aval_free_value(handle);
        return readFile(path);
    }

    std::string Snapshot(int32_t mode) {
        gMode = mode;
        return Eval("get(pvoId, \"Snapshot\", \"pvoId\")").AsString().str();
    }
};

} // namespace documenttest
