// A small object world for script tests: a root that makes pages and shapes by kind, and kids that answer
// the few graphic-object names the container's undo texts use.
#pragma once

#include "model/PVgocC.h"
#include "model/PVviewOpsT.h"
#include "model/pvsZslIdType.h"
#include "model/pvs_object_access.h"
#include "zsl/Autil.h"

#include <gtest/gtest.h>

#include <string>

// A graphic object of a given type that can hold kids of every type.
class TestGoC : public PVgocC {
public:
    TestGoC(const char* type, int32_t goType) {
        SetTypeName(type);
        SetGoTypeId(goType);
        SetKidMaskWord(-1);
    }
    int displayOrderChanged = 0;

    int GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override {
        if (name == StringC("Status")) {
            SetFlags(value.AsInt());
            return 1;
        }
        if (name == StringC("Delete")) {
            SetFlagBits(FlagDeletedE, true);
            return 1;
        }
        if (name == StringC("Undelete")) {
            SetFlagBits(FlagDeletedE, false);
            return 1;
        }
        if (name == StringC("DisplayOrderChanged")) {
            ++displayOrderChanged;
            return 1;
        }
        return PVgocC::Set(name, value, arg, aux);
    }
};

inline int TestGoC::GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) {
    struct Kind {
        const char* name;
        int32_t goType;
    } static const kinds[] = {{"Page", 25}, {"Box", 2}, {"Line", 1}, {"Group", 11}, {"Marker", 19}};
    for (const Kind& k : kinds) {
        if (kind != StringC(k.name)) continue;
        auto* kid = new TestGoC(k.name, k.goType);
        XactionIDC rec = AddKid(kid);
        if (rec.IsEmpty()) {
            delete kid;
            return 0;
        }
        it.Assign(rec.Object());
        return 1;
    }
    return PVgocC::GetNew(kind, it, args, aux);
}

// Registers the object words once and installs a fresh root per test.
class ObjectWorld : public ::testing::Test {
protected:
    TestGoC* root = nullptr;

    void SetUp() override {
        static const int registered = pvs_register_object_access_words();
        ASSERT_TRUE(registered);
        root = new TestGoC("PVsys", -1);
        pvs_set_root_object(root);
    }
    void TearDown() override {
        pvs_set_root_object(nullptr);
        delete root;
    }

    // Runs statements in "PVS_ZSL"; fails the test when they do not run.
    void Run(const std::string& text) { ASSERT_TRUE(autil_perform("PVS_ZSL", text.c_str())) << text; }

    // Calls a function of "PVS_ZSL" with the arguments; the caller frees the answer.
    AvalT* Call(const char* name, std::initializer_list<const AvalT*> args = {}) {
        AvalT* result = nullptr;
        EXPECT_TRUE(autil_callv("PVS_ZSL", name, &result, int(args.size()), args.begin())) << name;
        return result;
    }

    // The value of a ZSL expression, converted.
    PVvalT Eval(const std::string& expression) {
        Run("defun pvs_test_eval() { return " + expression + "; }");
        AvalT* result = Call("pvs_test_eval");
        PVvalT v = PVvalT::InitFromZsl(result);
        aval_free_value(result);
        return v;
    }

    // The object a ZSL expression's handle stands for.
    PVbaseC* ObjectOf(const std::string& expression) {
        PVvalT v = Eval(expression);
        return v.IterPtr() ? v.IterPtr()->GetObject() : nullptr;
    }
};
