// A root object whose current document has a dataset object with dataset aliases, installed as the
// root for the lifetime of the fixture: what alias resolution reads through the property protocol.
#pragma once

#include "model/PVbaseC.h"
#include "model/PVcontainerC.h"
#include "model/PVrootLinkT.h"

#include <initializer_list>
#include <utility>
#include <vector>

class AliasWorldT {
public:
    // Aliases as (alias name, alias file).
    explicit AliasWorldT(std::initializer_list<std::pair<StringC, StringC>> aliases,
                         bool withDataset = true) {
        for (const auto& [name, file] : aliases)
            dss_.AddKid(new AliasC(name, file));
        doc_.dss = withDataset ? &dss_ : nullptr;
        root_.doc = &doc_;
        current() = &root_;
        PVrootLinkT link;
        link.root = [] { return current(); };
        PVrootLinkT::Install(link);
    }
    ~AliasWorldT() {
        PVrootLinkT::Install(PVrootLinkT());
        current() = nullptr;
    }
    AliasWorldT(const AliasWorldT&) = delete;
    AliasWorldT& operator=(const AliasWorldT&) = delete;

    // A root without a current document.
    void DropDocument() { root_.doc = nullptr; }

private:
    struct AliasC : PVbaseC {
        AliasC(const StringC& n, const StringC& f) : name(n), file(f) {}
        int Get(const StringC& property, PVvalT& out, const PVvalT& arg) override {
            if (property == "DatasetAliasName") return out.SetString(name), 1;
            if (property == "DatasetAliasFile") return out.SetString(file), 1;
            return PVbaseC::Get(property, out, arg);
        }
        StringC name, file;
    };
    struct DatasetObjectC : PVcontainerC {
        int GetFirst(const StringC& relation, IterIdC& it) override {
            return PVcontainerC::GetFirst(relation == "DatasetAlias" ? StringC("Kid") : relation, it);
        }
    };
    // Answers one property with an object.
    struct ObjectC : PVbaseC {
        explicit ObjectC(const char* p) : property(p) {}
        int Get(const StringC& name, PVvalT& out, const PVvalT& arg) override {
            if (name == property && target) return out.SetGo(target), 1;
            return PVbaseC::Get(name, out, arg);
        }
        StringC property;
        PVbaseC* target = nullptr;
    };
    struct DocumentC : ObjectC {
        DocumentC() : ObjectC("DatasetServer") {}
        PVbaseC*& dss = target;
    };
    struct RootC : ObjectC {
        RootC() : ObjectC("CurrentObject") {}
        PVbaseC*& doc = target;
    };
    static PVbaseC*& current() {
        static PVbaseC* root = nullptr;
        return root;
    }

    DatasetObjectC dss_;
    DocumentC doc_;
    RootC root_;
};
