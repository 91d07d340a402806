// Registries built under known settings: the configuration service reads the process environment first,
// so each test clears the program's settings, points the settings folder at an empty one and sets what
// it needs.
#pragma once

#include "system/PVdefaultsC.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using SettingsT = std::vector<std::pair<std::string, std::string>>;

class DefaultsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new registry under these settings (added to the cleared environment).
    std::unique_ptr<PVdefaultsC> Build(const SettingsT& settings = {});
    QString TempPath(const char* name) const { return dir_.filePath(name); }

    static PVvalT Global(PVdefaultsC& r, const char* name);
    static PVvalT OfType(PVdefaultsC& r, int32_t type, const char* name);

private:
    QTemporaryDir dir_;
    std::vector<std::string> set_;
};

// Runs ZSL statements in "PVS_ZSL" with the object access words and a root whose relation "Defaults"
// answers the registry; the variable `d` holds the registry's handle.
class DefaultsScriptTest : public DefaultsTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void Install(PVdefaultsC* registry);
    // Runs statements; false when they fail.
    static bool Run(const std::string& statements);
    // The text of a ZSL expression (print's text), "<error>" when it fails.
    static std::string Eval(const std::string& expression);

private:
    std::unique_ptr<PVbaseC> root_;
};
