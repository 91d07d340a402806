// The Insert Template dialog: the libraries as a tree on the left, the template table on the right. The
// template confirmed is told to the script library and kept for the opener; the layout is remembered.
#pragma once

#include "dialogs/templates/TemplateBaseC.h"
#include "dialogs/templates/TemplateModelBuilder.h"

#include "ui_Template_Dialog.h"

#include <QString>
#include <QStringList>

#include <vector>

class QHBoxLayout;
class QStandardItemModel;

namespace pvsTemplateBrowser {

class LibraryBrowserWidget;

class TemplateDialog : public TemplateBaseC, public Ui::Template_Dialog {
    Q_OBJECT
public:
    explicit TemplateDialog(QWidget* parent);
    ~TemplateDialog() override;

    QString selectedTemplateName() const { return selectedTemplateName_; }
    QString selectedTemplateFolder() const { return selectedTemplateFolder_; }
    QString selectedTemplateDescription() const { return selectedTemplateDescription_; }
    QString selectedTemplateVendor() const { return selectedTemplateVendor_; }
    QString selectedTemplateNote() const { return selectedTemplateNote_; }
    QString selectedTemplateLibrary() const { return selectedTemplateLibrary_; }

    LibraryBrowserWidget* browser() const { return browser_; }
    QStandardItemModel* templateModel() const { return model_; }
    // The tree item of a library (the root for the root's text), or null.
    QTreeWidgetItem* libraryItem(const QString& name) const;
    static QString rootText();

public slots:
    void selectTreeNode();
    void okClicked();
    void cancelClicked();
    void open_template();

public:
    // Escape and the title bar's close button cancel as the Cancel button does: the script library is told.
    void reject() override;

private:
    void fillLibraryTree();
    void restoreSettings();
    void saveSettings();

    QStringList libraries_;
    std::vector<LibraryStateT> states_;
    QStandardItemModel* model_;
    LibraryBrowserWidget* browser_ = nullptr;
    QHBoxLayout* horizontalLayout_top = nullptr;
    QString selectedTemplateName_, selectedTemplateDescription_, selectedTemplateVendor_,
        selectedTemplateLibrary_, selectedTemplateFolder_, selectedTemplateNote_;
    QString selectedTreeLibrary_;
    bool answered_ = false;
};

} // namespace pvsTemplateBrowser
