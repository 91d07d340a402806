// The properties of one template (name, description, vendor, note) or of several templates of one
// library together (description, vendor, note); OK rewrites their lines in the library's index file and
// renames the template file when the name changed.
#pragma once

#include "dialogs/templates/TemplateBaseC.h"

#include "ui_Template_Property.h"

#include <QStringList>

namespace pvsTemplateBrowser {

class TemplateProperty : public TemplateBaseC, public Ui::Template_Property {
    Q_OBJECT
public:
    explicit TemplateProperty(QWidget* parent);

    void set_template(const QString& name, const QString& description, const QString& vendor,
                      const QString& library, const QString& note, const QString& indexPath);
    void set_templates(const QStringList& names, const QString& description, const QString& vendor,
                       const QString& library, const QString& note, const QString& indexPath);
    // Rewrites the index file (and renames the file of a renamed template); true when written. Always
    // closes the dialog except when a typed value is refused, which leaves it open to be mended.
    bool write_properties(bool& replaced);

    bool several() const { return several_; }
    bool descriptionChanged() const { return descriptionChanged_; }
    bool vendorChanged() const { return vendorChanged_; }
    bool noteChanged() const { return noteChanged_; }
    // What went wrong after the index was written (a file not renamed); empty when nothing did.
    QString renameProblem() const { return renameProblem_; }
    // Set when OK found a typed value it could not write: the dialog stays open.
    bool refused() const { return refused_; }

public slots:
    void property_cancel();

private:
    QString indexPath_;
    QString oldName_;
    QString shownDescription_, shownVendor_, shownNote_;
    QStringList templateNames_;
    bool several_ = false;
    bool descriptionChanged_ = false, vendorChanged_ = false, noteChanged_ = false;
    QString renameProblem_;
    bool refused_ = false;
};

} // namespace pvsTemplateBrowser
