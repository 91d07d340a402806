// The root with the real controller, a document in a window, a scratch folder, a writer in place of the
// script library's snapshot writer that writes given texts, and recorded messages, questions, file
// choices and file-history entries.
#pragma once
#include "RootCommandTest.h"

#include "command/OpContextT.h"
#include "system/ActionInC.h"

#include <QTemporaryDir>

#include <deque>
#include <string>
#include <vector>

struct MessageT {
    int kind;
    std::string title;
    std::string text;
};

class FileOpsTest : public RootCommandTest {
public:
    // A good document text, as a writer would produce it.
    static std::string GoodText(const std::string& body = "x = 1;");

protected:
    void SetUp() override;
    void TearDown() override;

    std::string Path(const std::string& name) const;
    void WriteFile(const std::string& name, const std::string& text) const;
    // The file's text; "<none>" when it does not exist.
    std::string ReadFile(const std::string& name) const;
    static void SetDefault(const char* name, const PVvalT& value);
    // Runs the named operation on document with an action input of that code for the current window
    // (no action for code 0) and an op context naming fileName in the scratch folder (or directory).
    int RunOp(const char* operation, PVobjC* document, int32_t code, const std::string& fileName,
              const std::string* directory = nullptr, PVwinBaseC* window = nullptr);
    // Names the document as a saved file in the scratch folder would, without writing it.
    void NameDocument(PVobjC* document, const std::string& name);
    // The writer writes these texts, one per call, the last one again when they run out; empty uses the
    // script library's writer.
    void WriterTexts(const std::vector<std::string>& texts);
    // Adds a box to the first page of the current document.
    void AddBox();

    QTemporaryDir scratch;
    std::vector<MessageT> messages;
    // Answers of questions, first first; 1 when empty.
    std::deque<int> answers;
    std::vector<std::string> chooserTitles;
    std::vector<std::string> chooserStarts;
    QString chosenFile;
    OpContextT lastContext;
};
