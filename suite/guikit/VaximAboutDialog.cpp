/*
 * Stores the program's commands and links, then creates the widgets once, in the first show event,
 * from these entries and the texts the subclass answers. add_cmd and add_url only fill the two
 * lists that Build reads, so they have to be called before the first show to have an effect. Later
 * shows reuse the same widgets.
 */
#include "guikit/VaximAboutDialog.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

VaximAboutDialog::VaximAboutDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

VaximAboutDialog::~VaximAboutDialog() = default;

void VaximAboutDialog::add_cmd(const QString& label, std::function<void()> callback) {
    commands_.push_back({label, std::move(callback)});
}

void VaximAboutDialog::add_url(const QString& label, const QString& address) {
    links_.push_back({label, address});
}

int VaximAboutDialog::get_copyright_start_year() const {
    return 2020;
}

void VaximAboutDialog::showEvent(QShowEvent* event) {
    // The subclass's texts are only reachable once it is fully built, so the content waits for the show.
    // The window got its size before it had content: it takes the content's size now, without gaps.
    if (!built_) {
        // Build installs the layout, so layout() is not null on the next line.
        Build();
        layout()->setSizeConstraint(QLayout::SetMinAndMaxSize);
        adjustSize();
    }
    // QDialog positions the window here from its current size, so this call comes after
    // adjustSize.
    QDialog::showEvent(event);
}

void VaximAboutDialog::Build() {
    built_ = true;
    setWindowTitle(tr("About %1").arg(get_application_name()));
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    const QPixmap icon(get_icon_path());
    if (!icon.isNull()) {
        auto* iconLabel = new QLabel(this);
        iconLabel->setObjectName("AboutIcon");
        // Fits the icon into 64 x 64 and keeps its shape: 128 x 32 becomes 64 x 16.
        iconLabel->setPixmap(icon.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        head->addWidget(iconLabel);
    }
    // The bold tags make the label rich text, so the title is escaped to show an ampersand or
    // angle bracket as written.
    auto* title = new QLabel("<b>" + get_product_title().toHtmlEscaped() + "</b>", this);
    title->setObjectName("AboutTitle");
    head->addWidget(title, 1);
    layout->addLayout(head);
    auto* description = new QLabel(get_product_description(), this);
    description->setObjectName("AboutDescription");
    description->setWordWrap(true);
    layout->addWidget(description);
    const int start = get_copyright_start_year(), now = QDate::currentDate().year();
    // A start of 2020 read in 2023 gives "2020-2023"; a start equal to or after the current year
    // stands alone.
    const QString years = start < now ? QString("%1-%2").arg(start).arg(now) : QString::number(start);
    auto* copyright = new QLabel(tr("Copyright %1 %2").arg(years, get_application_name()), this);
    copyright->setObjectName("AboutCopyright");
    layout->addWidget(copyright);
    for (const LinkT& link : links_) {
        auto* label = new QLabel(
            QString("<a href=\"%1\">%2</a>").arg(link.address.toHtmlEscaped(), link.label.toHtmlEscaped()),
            this);
        label->setObjectName("AboutLink:" + link.label);
        label->setOpenExternalLinks(true);
        layout->addWidget(label);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // Only Ok leads to accept; the buttons added below have the action role, which does not emit
    // accepted.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    for (const CommandT& c : commands_) {
        QPushButton* b = buttons->addButton(c.label, QDialogButtonBox::ActionRole);
        b->setObjectName("AboutCommand:" + c.label);
        connect(b, &QPushButton::clicked, this, c.callback);
    }
    QString detailsText;
    bool offered = false;
    // The text starts empty and the flag false, so an override that leaves both alone gets no
    // details button.
    get_details_button(detailsText, offered);
    if (offered) {
        QPushButton* b = buttons->addButton(detailsText, QDialogButtonBox::ActionRole);
        b->setObjectName("AboutDetails");
        connect(b, &QPushButton::clicked, this, [this] { show_details(); });
    }
    QPushButton* agreement = buttons->addButton(tr("License Agreement..."), QDialogButtonBox::ActionRole);
    agreement->setObjectName("AboutAgreement");
    connect(agreement, &QPushButton::clicked, this, [this] { show_agreement_text(); });
    layout->addWidget(buttons);
}
