// ZSL words of the file dialogs: each answers the chosen file's absolute path, or NULL for a cancel.
#include "ui/UiFileDialogs.h"
#include "ui/UiWords.h"

namespace ui {

namespace {

AvalT* Answer(const UiFileRequestT& request) {
    const QString path = api_choose_file(request);
    return path.isEmpty() ? nullptr : aval_copy_string(path.toLocal8Bit().constData());
}

// api_file_open_dialog(title, directory [, filter])
AvalT* FileOpenDialog() {
    UiFileRequestT r{UiFileRequestT::OpenE, {}, {}, {}, {}};
    if (!QTextArg(0, r.title) || !OptionalTextArg(1, r.directory) || !OptionalTextArg(2, r.filter))
        return nullptr;
    return Answer(r);
}

// api_file_save_dialog(title, directory, proposed file name [, filter])
AvalT* FileSaveDialog() {
    UiFileRequestT r{UiFileRequestT::SaveE, {}, {}, {}, {}};
    if (!QTextArg(0, r.title) || !OptionalTextArg(1, r.directory) || !OptionalTextArg(2, r.proposed) ||
        !OptionalTextArg(3, r.filter))
        return nullptr;
    return Answer(r);
}

const AutilWordRowT kWords[] = {
    {"api_file_open_dialog", AutilFunctionE, {.function = FileOpenDialog}, {}},
    {"api_file_save_dialog", AutilFunctionE, {.function = FileSaveDialog}, {}},
};

} // namespace

std::span<const AutilWordRowT> FileDialogWords() {
    return kWords;
}

} // namespace ui
