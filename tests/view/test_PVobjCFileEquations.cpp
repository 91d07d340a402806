// The predefined file equations of a document: its name, path, size and file times as text equations
// of its dataset object, quoted so that any file name reads back as the same text.
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class FileEquations : public ::testing::Test {
protected:
    PVobjC doc;

    std::string Equation(const char* name) {
        PVvalT found;
        if (!doc.PageOwner()->GetDatasetObject()->Get("PreDefinedExpression", found,
                                                      PVvalT::InitString(name)))
            return "<none>";
        return static_cast<PVexpressC*>(found.GetPointer())->Text().str();
    }
};

} // namespace

TEST_F(FileEquations, NameAndPathAreWrittenAsEscapedStrings) {
    struct CaseT {
        const char* name;
        const char* path;
        const char* nameText;
        const char* pathText;
    } const cases[] = {
        {"plain", "/tmp/dir/", "\"plain\"", "\"/tmp/dir\""},
        {"say \"hi\"", "C:\\docs\\", "\"say \\\"hi\\\"\"", "\"C:\\\\docs\""},
        {"two\nlines", "/", "\"two\\nlines\"", "\"\""},
    };
    for (const CaseT& c : cases) {
        doc.Set("Path", PVvalT::InitString(c.path));
        doc.Set("Name", PVvalT::InitString(c.name));
        ASSERT_EQ(doc.Set("ManagePreDefinedExpressions", PVvalT::Null()), 1);
        EXPECT_EQ(Equation("PVS_File_Name"), c.nameText) << c.name;
        EXPECT_EQ(Equation("PVS_File_Path"), c.pathText) << c.path;
    }
}

TEST_F(FileEquations, SizeModifiedAndCreatedTimesFollowTheDocument) {
    char pattern[] = "/tmp/pvs_fileeq_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    std::ofstream(dir + "/sized.pvs") << "12345";
    doc.Set("Path", PVvalT::InitString(dir));
    doc.Set("Name", PVvalT::InitString("sized"));
    ASSERT_EQ(doc.Set("FileModifiedDateAndTime", PVvalT::InitString("2019-07-23T10:20:30Z")), 1);
    ASSERT_EQ(doc.Set("FileCreatedDateAndTime", PVvalT::InitString("2018-01-02T03:04:05Z")), 1);
    doc.Set("ManagePreDefinedExpressions", PVvalT::Null());
    EXPECT_EQ(Equation("PVS_File_Size"), "\"5\"");
    PVvalT date;
    doc.Get("FileModifiedDate", date);
    EXPECT_EQ(Equation("PVS_File_Modified_Date"), "\"" + date.AsString().str() + "\"");
    EXPECT_EQ(Equation("PVS_File_Created_Time").front(), '"');
    EXPECT_NE(Equation("PVS_File_Created_Time"), "\"\"");

    // A user text replaces one equation as it is; a name that is no predefined equation changes nothing.
    EXPECT_EQ(doc.Set("RegisterUserPredefinedEquations", PVvalT::InitString("PVS_File_Size"),
                      PVvalT::InitString("\"lots\"")),
              1);
    EXPECT_EQ(Equation("PVS_File_Size"), "\"lots\"");
    // Reformatting writes every file fact again.
    EXPECT_EQ(doc.Set("ResetTimeAndDateFormats", PVvalT::Null()), 1);
    EXPECT_EQ(Equation("PVS_File_Size"), "\"5\"");
    EXPECT_EQ(Equation("PVS_File_Modified_Date"), "\"" + date.AsString().str() + "\"");
    EXPECT_FALSE(doc.PageOwner()->GetDatasetObject()->PreDefinedExpressionFlag());
    std::filesystem::remove_all(dir);
}
