// The Save As Template dialog: name, description, vendor, library and note of a template about to be
// saved. OK enters the template's line into the library's index file (asking before an existing template
// is replaced) and leaves the folder and name for the save that follows.
#pragma once

#include "dialogs/templates/TemplateBaseC.h"

#include "ui_Template_New.h"

#include <QStringList>

namespace pvsTemplateBrowser {

class TemplateNew : public TemplateBaseC, public Ui::Template_New {
    Q_OBJECT
public:
    explicit TemplateNew(QWidget* parent);

    QString templateFolder;
    QString templateName;

    static void showDirectoryError(const QString& folder);

public slots:
    void new_ok();
    void new_cancel();
    void open_template();

private:
    void initForm();
    void refuse(const QString& problem);

    QStringList libraries_;
};

} // namespace pvsTemplateBrowser
