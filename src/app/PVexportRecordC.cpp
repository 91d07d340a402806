/*
 * Exports one page or one named view of a document to an SVG or EMF file, one record at a time.
 * The caller sets the source and the target, then runs the record. The run finds or opens the
 * document, checks the page or view, builds a temporary window, shows the content there and runs
 * the export operation. A step that fails leaves a message and ends that record. The object can
 * serve many records: documents it opened stay open between them and are closed in its destructor.
 */
#include "app/PVexportRecordC.h"

#include "app/SysOperationScopeT.h"
#include "command/OpContextT.h"
#include "command/OpDefTable.h"
#include "system/ActionInC.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "view/PVobjC.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace {

constexpr int32_t kMenuFileOpen = 6;
constexpr int32_t kToolZoomAll = 134;

// What each mode runs and under which operation code.
struct ExportKindT {
    const char* word;
    const char* operation;
    // Given both to the action and to the operation scope, so the two agree on which operation is
    // running.
    int32_t code;
};
// The row order matters: kindOf picks row 1 for EmfE and row 0 for any other mode.
constexpr ExportKindT kKinds[] = {{"SVG", "EXPORTSVGFILE", 224}, {"EMF", "EXPORTEMFFILE", 229}};

const ExportKindT& kindOf(PVexportRecordC::ModeE mode) {
    return kKinds[mode == PVexportRecordC::EmfE ? 1 : 0];
}

// A null object or a failed Get gives an empty string, so callers can compare the result without a
// check of their own.
QString text(PVbaseC* object, const char* name) {
    PVvalT value;
    return object && object->Get(name, value) ? QString::fromStdString(value.AsString().str()) : QString();
}

int32_t globalInt(const char* name) {
    return PVbaseC::GlobalDefault(name).AsInt();
}

PVbaseC* objectOf(const PVvalT& value) {
    return value.IterPtr() ? value.IterPtr()->GetObject() : nullptr;
}

// An op context naming the document file directory + base name, as the file operations take it.
std::unique_ptr<OpContextT> documentContext(const QString& directory, const QString& baseName) {
    // The two parts are joined as they stand, so the directory must already end in a slash:
    // "/data/" and "plot" give "/data/plot". FindOrOpenDocument sees to that before this is
    // called.
    auto context = std::make_unique<OpContextT>();
    if (const PVsysC* root = PVsysC::Root())
        root->SplitPathAndName(StringC((directory + baseName).toStdString()), context->fileName,
                               context->directory);
    return context;
}

PVobjC* findOpen(const QString& baseName, const QString& directory) {
    PVsysC* root = PVsysC::Root();
    IterIdC it;
    if (!root ||
        !root->FindObjectByPath(StringC(baseName.toStdString()), StringC(directory.toStdString()), it))
        return nullptr;
    return dynamic_cast<PVobjC*>(it.GetObject());
}

} // namespace

PVexportRecordC::PVexportRecordC(ModeE mode) : mode_(mode) {}

// Closes just the documents this object opened itself; those found already open belong to someone
// else and stay open.
PVexportRecordC::~PVexportRecordC() {
    PVsysC* root = PVsysC::Root();
    if (!root) return;
    for (PVobjC* document : opened_)
        root->CloseObject(document);
}

QString PVexportRecordC::KindWord() const {
    return kindOf(mode_).word;
}

void PVexportRecordC::SetSource(const QString& directory, const QString& fileName, const QString& pageName,
                                const QString& viewName) {
    // The stored directory is canonical and ends in a slash once checked, so a caller passing
    // "/data" again differs from "/data/" and merely causes a fresh check.
    if (directory != directory_) directoryChecked_ = false;
    directory_ = directory;
    fileName_ = fileName;
    pageName_ = pageName;
    viewName_ = viewName;
}

void PVexportRecordC::SetTarget(const QString& directory, const QString& fileName) {
    outputDirectory_ = directory;
    if (!outputDirectory_.endsWith('/') && !outputDirectory_.endsWith('\\')) outputDirectory_ += '/';
    outputFileName_ = fileName;
}

// Returns false so that a bool step can fail in one statement; steps that return a pointer call it
// and then return null.
bool PVexportRecordC::Fail(const QString& message) {
    message_ = message;
    return false;
}

bool PVexportRecordC::runExportRecord() {
    PVobjC* document = FindOrOpenDocument();
    if (!document || !CheckPageOrView(document)) return false;
    PVwinBaseC* window = MakeExportWindow(document);
    if (!window) return false;
    ShowPageOrView(window, document);
    const bool exported = Export(window, document);
    // Closed whether or not the export succeeded, so windows don't pile up over many records. The
    // document stays open for the next record.
    PVsysC::Root()->CloseWindow(window, 0);
    return exported;
}

PVobjC* PVexportRecordC::FindOrOpenDocument() {
    if (!directoryChecked_) {
        if (!directory_.endsWith('/')) directory_ += '/';
        if (!QDir(directory_).exists()) {
            Fail(QString("PVS directory doesn't exist. PVS Directory = \"%1\". Record skipped.")
                     .arg(directory_));
            return nullptr;
        }
        // canonicalPath resolves links and ".." and drops the trailing slash, which is put back
        // because paths are compared and joined with it.
        directory_ = QDir(directory_).canonicalPath() + "/";
        directoryChecked_ = true;
    }
    // Both spellings end up the same: "plot.pvs" and "plot" each give the base name "plot" and the
    // file name "plot.pvs".
    if (fileName_.endsWith(".pvs")) {
        baseName_ = fileName_.chopped(4);
    } else {
        baseName_ = fileName_;
        fileName_ += ".pvs";
    }
    // Checked before the search among open documents, so a record is refused when its file is gone
    // even if the document is still open.
    if (!QFileInfo::exists(directory_ + fileName_)) {
        Fail(QString("PVS file doesn't exist. PVS File = \"%1\". Record skipped.").arg(fileName_));
        return nullptr;
    }
    for (PVobjC* document : opened_) {
        QString path = text(document, "Path");
        if (!path.endsWith('/')) path += '/';
        if (path == directory_ && text(document, "Name") == baseName_) return document;
    }
    // Not added to opened_, so the destructor leaves this document alone.
    if (PVobjC* open = findOpen(baseName_, directory_)) return open;
    return OpenDocument();
}

PVobjC* PVexportRecordC::OpenDocument() {
    {
        // The inner block ends the operation scope and frees the context before the document is
        // looked up.
        std::unique_ptr<OpContextT> context = documentContext(directory_, baseName_);
        OpContextT* slot = context.get();
        SysOperationScopeT operation(kMenuFileOpen);
        LookupOp("PVOBJECTREAD", nullptr)(nullptr, nullptr, nullptr, nullptr, &slot);
    }
    // The operation's return value isn't used: success means that the document can now be found
    // under its name and directory.
    PVobjC* document = findOpen(baseName_, directory_);
    if (!document) {
        Fail(QString("Failed to open PVS file for SVG export. File Name = \"%1\". Directory = \"%2\". Record "
                     "skipped.")
                 .arg(fileName_, directory_));
        return nullptr;
    }
    opened_.push_back(document);
    return document;
}

bool PVexportRecordC::CheckPageOrView(PVobjC* document) {
    // Both flags are reset because the object is reused; a view left over from the last record
    // would otherwise steer ShowPageOrView and Export.
    namedView_ = false;
    pageFound_ = false;
    PVvalT found;
    // A view name takes precedence: when both names are given, the page name isn't looked at.
    if (!viewName_.isEmpty()) {
        PVbaseC* view = document->Get("NamedViewByName", found, PVvalT::InitString(viewName_.toStdString()))
                            ? objectOf(found)
                            : nullptr;
        if (!view)
            return Fail(
                QString("Named View not found. Named View Name = \"%1\". Record skipped.").arg(viewName_));
        PVvalT box;
        view->Get("Bbox", box);
        // A box that isn't a rectangle gives a default one, and the record still goes on.
        viewRect_ = box.Type() == PVrectE ? box.GetRect() : PVrectT();
        namedView_ = true;
        return true;
    }
    if (pageName_.isEmpty()) return Fail("Empty page name. Record skipped.");
    if (!document->Get("PageByName", found, PVvalT::InitString(pageName_.toStdString())) || !objectOf(found))
        return Fail(QString("Page not found. Page Name = \"%1\". Record skipped.").arg(pageName_));
    pageFound_ = true;
    return true;
}

PVwinBaseC* PVexportRecordC::MakeExportWindow(PVobjC* document) {
    PVsysC* root = PVsysC::Root();
    // Starts from the default size at 0,0 and grows over the windows showing this document:
    // minimum of the first two frame values, maximum of the last two. With defaults 800 and 600, a
    // frame of 10, -20, 1000, 500 gives 0, -20, 1000, 600.
    int32_t x = 0, y = 0, width = globalInt("WinWidth"), height = globalInt("WinHeight");
    for (const auto& shown : root->Windows()) {
        if (shown->Document() != document) continue;
        PVvalT frame;
        const PVvalT::ListT* list = shown->Get("Frame", frame) ? frame.GetList() : nullptr;
        if (!list || list->size() < 4 ||
            !std::all_of(list->begin(), list->begin() + 4, [](auto* v) { return v; }))
            continue;
        x = std::min(x, (*list)[0]->AsInt());
        y = std::min(y, (*list)[1]->AsInt());
        width = std::max(width, (*list)[2]->AsInt());
        height = std::max(height, (*list)[3]->AsInt());
    }
    PVvalT values[] = {PVvalT::InitInt(x), PVvalT::InitInt(y), PVvalT::InitInt(width),
                       PVvalT::InitInt(height)};
    const PVvalT geometry = PVvalT::InitList({&values[0], &values[1], &values[2], &values[3]});
    IterIdC it;
    PVwinBaseC* window = root->GetNew("Window", it, geometry, PVvalT::Null())
                             ? dynamic_cast<PVwinBaseC*>(it.GetObject())
                             : nullptr;
    if (!window) {
        Fail("Failed to create a window to use for SVG export. Record skipped.");
        return nullptr;
    }
    IterIdC shows;
    root->GetIterOn(shows, "Object", document);
    window->Set("Object", PVvalT::InitIter(shows));
    return window;
}

void PVexportRecordC::ShowPageOrView(PVwinBaseC* window, PVobjC* document) {
    if (namedView_) {
        window->Set("NamedViewByName", PVvalT::InitString(viewName_.toStdString()));
        return;
    }
    // The page is made current before the zoom runs. A named view returns above without zooming,
    // since its own box sets the extent.
    PVvalT found;
    document->Get("PageByName", found, PVvalT::InitString(pageName_.toStdString()));
    if (PVbaseC* page = objectOf(found)) window->Set("CurrentPage", PVvalT::InitInt(page->Uid()));
    std::unique_ptr<OpContextT> context = documentContext(directory_, baseName_);
    OpContextT* slot = context.get();
    SysOperationScopeT operation(kToolZoomAll);
    LookupOp("ZOOMALL", nullptr)(document, nullptr, nullptr, nullptr, &slot);
}

bool PVexportRecordC::Export(PVwinBaseC* window, PVobjC* document) {
    const ExportKindT& kind = kindOf(mode_);
    OpContextT context;
    context.directory = StringC(outputDirectory_.toStdString());
    context.fileName = StringC(outputFileName_.toStdString());
    // A page export leaves the flags and value at their defaults; just a named view passes its
    // rectangle.
    if (namedView_) {
        context.flags = 1;
        context.value = PVvalT::InitRect(viewRect_);
    }
    ActionInC action(kind.code, pvs_win_inst(window->WinInst()), ZslWinInstC(), StringC(), window);
    action.owner = window;
    // The operation draws from the current context: make it the export window's.
    PVsysC::Root()->RefreshWindowContext(window, 1);
    OpContextT* slot = &context;
    SysOperationScopeT operation(kind.code);
    // PVopErrorE alone counts as failure; any other result is reported as a successful export.
    if (LookupOp(kind.operation, nullptr)(document, nullptr, &action, nullptr, &slot) == PVopErrorE)
        return Fail(QString("Export to %1 file failed. File Name = \"%2\". Record skipped.")
                        .arg(kind.word, outputFileName_));
    return true;
}
