// The about-dialog base of the suite's programs: icon, product title and description, copyright line,
// commands and links added by the program, and optional details and agreement buttons. The subclass
// supplies the texts through the virtual functions; the dialog is built when it is first shown.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

class QVBoxLayout;

class VaximAboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit VaximAboutDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~VaximAboutDialog() override;

    // A button that runs the callback.
    void add_cmd(const QString& label, std::function<void()> callback);
    // A link that opens the address.
    void add_url(const QString& label, const QString& address);

protected:
    virtual QString get_application_name() const = 0;
    virtual QString get_icon_path() const = 0;
    virtual QString get_product_title() const = 0;
    virtual QString get_product_description() const = 0;
    // The details button: its text, and whether it is offered at all.
    virtual void get_details_button(QString& text, bool& offered) const = 0;
    virtual void show_details() = 0;
    virtual void show_agreement_text() = 0;
    virtual int get_copyright_start_year() const;

    void showEvent(QShowEvent* event) override;

private:
    void Build();

    struct CommandT {
        QString label;
        std::function<void()> callback;
    };
    struct LinkT {
        QString label;
        QString address;
    };
    std::vector<CommandT> commands_;
    std::vector<LinkT> links_;
    bool built_ = false;
};
