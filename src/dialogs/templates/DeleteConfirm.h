// The question before templates are deleted: the list of their names, OK and Cancel.
#pragma once

#include "ui_Delete_Confirm.h"

#include <QDialog>

namespace pvsTemplateBrowser {

class DeleteConfirm : public QDialog, public Ui::Delete_Confirm {
    Q_OBJECT
public:
    explicit DeleteConfirm(QWidget* parent);
    void set_template_list(const QString& text);

public slots:
    void delete_cancel();
};

} // namespace pvsTemplateBrowser
