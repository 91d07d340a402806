/*
 * Gives each test a process environment holding only the settings it names and builds registries
 * from it. For script tests a small root object hands the registry to ZSL through an iterator, and
 * the text that print writes is gathered in one buffer shared by the whole process. Settings have
 * to be in the environment before the registry is constructed, and the root has to be installed
 * before any script asks for it.
 */
#include "DefaultsTestSupport.h"

#include "model/pvs_object_access.h"
#include "zsl/Autil.h"

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

// A root answering the relation "Defaults" the way the system object does: kind 5, position 1.
class DefaultsRootC : public PVbaseC {
public:
    static constexpr int32_t kDefaultsKind = 5;
    PVbaseC* registry = nullptr;

    // The position is a heap integer passed to the iterator; with no registry installed, or for
    // another relation, the answer is 0 and the iterator is left alone.
    int GetFirst(const StringC& relation, IterIdC& it) override {
        if (!(relation == StringC("Defaults")) || !registry) return 0;
        it.Place(this, registry, kDefaultsKind, relation, new int32_t(1));
        return 1;
    }
    // Gives a second iterator an integer of its own, so that deleting both never frees the same
    // one twice. Other kinds belong to the base class.
    void* NewIteratorPtr(const IterIdC& it) override {
        if (it.Kind() != kDefaultsKind) return PVbaseC::NewIteratorPtr(it);
        return it.Position() ? new int32_t(1) : nullptr;
    }
    void DeleteIteratorPtr(IterIdC& it) override {
        if (it.Kind() != kDefaultsKind) return PVbaseC::DeleteIteratorPtr(it);
        delete static_cast<int32_t*>(it.Position());
    }
};

std::string gOutput;

void capture(const char* text, size_t length, void*) {
    gOutput.append(text, length);
}

} // namespace

void DefaultsTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    std::vector<std::string> names;
    // Names are collected first and unset afterwards, because unsetenv changes the array this loop
    // walks.
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        std::string name = entry.substr(0, entry.find('='));
        if (name.rfind("PVS_", 0) == 0 || name == "API_DOUBLE_CLICKS_TIME_OUT") names.push_back(name);
    }
    for (const std::string& name : names)
        unsetenv(name.c_str());
    // This has to follow the clearing, which removes every PVS_ name, this one included.
    setenv("PVS_CONFIG_DIR", dir_.path().toLocal8Bit().constData(), 1);
}

void DefaultsTest::TearDown() {
    for (const std::string& name : set_)
        unsetenv(name.c_str());
    unsetenv("PVS_CONFIG_DIR");
}

std::unique_ptr<PVdefaultsC> DefaultsTest::Build(const SettingsT& settings) {
    // Settings of an earlier Build in the same test are taken back, so they do not add up.
    for (const std::string& name : set_)
        unsetenv(name.c_str());
    set_.clear();
    for (const auto& [name, value] : settings) {
        setenv(name.c_str(), value.c_str(), 1);
        set_.push_back(name);
    }
    return std::make_unique<PVdefaultsC>();
}

PVvalT DefaultsTest::Global(PVdefaultsC& r, const char* name) {
    return OfType(r, -1, name);
}

PVvalT DefaultsTest::OfType(PVdefaultsC& r, int32_t type, const char* name) {
    PVvalT out;
    r.GetDefault(out, type, StringC(name), PVvalT::Null());
    return out;
}

void DefaultsScriptTest::SetUp() {
    DefaultsTest::SetUp();
    // A static, so the words are registered once per process although SetUp runs for every test.
    static const int registered = pvs_register_object_access_words();
    ASSERT_TRUE(registered);
    root_ = std::make_unique<DefaultsRootC>();
    pvs_set_root_object(root_.get());
}

void DefaultsScriptTest::TearDown() {
    // Handles left in script globals are emptied before the root goes.
    autil_perform("PVS_ZSL", "d = NULL; g = NULL; e = NULL; m = NULL;");
    pvs_set_root_object(nullptr);
    root_.reset();
    DefaultsTest::TearDown();
}

// The registry is borrowed and must outlive its use by scripts. It is set before the script runs,
// since get_first finds nothing while it is null.
void DefaultsScriptTest::Install(PVdefaultsC* registry) {
    static_cast<DefaultsRootC*>(root_.get())->registry = registry;
    ASSERT_TRUE(Run("d = get_first(get_pvs(), \"Defaults\");"));
}

bool DefaultsScriptTest::Run(const std::string& statements) {
    return autil_perform("PVS_ZSL", statements.c_str()) != 0;
}

std::string DefaultsScriptTest::Eval(const std::string& expression) {
    gOutput.clear();
    zsl_set_output(capture, nullptr);
    int ok = autil_perform("PVS_ZSL", ("print(" + expression + ");").c_str());
    // The output goes back to its default before the error return, so a failed expression does not
    // leave the capture in place.
    zsl_set_output(nullptr, nullptr);
    if (!ok) return "<error>";
    if (!gOutput.empty() && gOutput.back() == '\n') gOutput.pop_back();
    return gOutput;
}
