/*
 * Edits a list of alias and file pairs in a table and lets OK through only when every row holds
 * up. The table is the working copy: Aliases() reads it afresh each time, and Problem() checks
 * that reading against itself, against the list the dialog opened with and against the caller's
 * name check. Add, Remove and Browse act on the table alone, so Cancel has nothing to undo. After
 * an accepted dialog the caller fetches the result with Aliases().
 */
#include "dialogs/misc/PVdatasetAliasManagerC.h"

#include "system/pvs_user_messages.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

enum ColumnE { AliasE = 0, FileE = 1 };

// A cell without an item counts as empty, and outer blanks are dropped, so " amp " and "amp" are
// the same alias in each check and in the result.
QString cellText(const QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text().trimmed() : QString();
}

// Equations name datasets by alias: a letter or "_" first, then letters, digits and "_".
bool isValidName(const QString& name) {
    if (name.isEmpty() || !(name[0].isLetter() || name[0] == QChar('_'))) return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == QChar('_'))) return false;
    return true;
}

} // namespace

// original_ stays as it was passed in while the table changes; Problem() needs it to tell old
// aliases from new ones.
PVdatasetAliasManagerC::PVdatasetAliasManagerC(QWidget* parent, const QString& dataFolder, AliasListT aliases,
                                               NameCheckT nameCheck)
    : QDialog(parent), dataFolder_(dataFolder), original_(std::move(aliases)),
      nameCheck_(std::move(nameCheck)) {
    setObjectName("PVdatasetAliasManagerC");
    setWindowTitle(tr("Dataset Aliases"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* intro =
        new QLabel(tr("An alias names a dataset outside the data folder; equations and traces use it "
                      "as $alias. Double-click a cell to change it."),
                   this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    table_ = new QTableWidget(0, 2, this);
    table_->setObjectName("ui_AliasTable");
    table_->setHorizontalHeaderLabels({tr("Alias"), tr("Dataset File")});
    table_->horizontalHeader()->setSectionResizeMode(AliasE, QHeaderView::Interactive);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->setVisible(false);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setColumnWidth(AliasE, 150);
    for (const auto& [alias, file] : original_)
        AddRow(alias, file);
    layout->addWidget(table_, 1);

    auto* rowButtons = new QHBoxLayout();
    auto* add = new QPushButton(tr("Add"), this);
    add->setObjectName("ui_AddButton");
    auto* browse = new QPushButton(tr("Dataset File..."), this);
    browse->setObjectName("ui_BrowseButton");
    auto* remove = new QPushButton(tr("Remove"), this);
    remove->setObjectName("ui_RemoveButton");
    for (QPushButton* b : {add, browse, remove}) {
        // Push buttons in a dialog are auto-default, so Enter could otherwise press one of these
        // instead of OK.
        b->setAutoDefault(false);
        rowButtons->addWidget(b);
    }
    rowButtons->addStretch(1);
    layout->addLayout(rowButtons);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("ui_OkButton");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("ui_CancelButton");
    layout->addWidget(buttons);

    connect(add, &QPushButton::clicked, this, &PVdatasetAliasManagerC::AddPressed);
    connect(browse, &QPushButton::clicked, this, &PVdatasetAliasManagerC::BrowsePressed);
    connect(remove, &QPushButton::clicked, this, &PVdatasetAliasManagerC::RemovePressed);
    connect(buttons, &QDialogButtonBox::accepted, this, &PVdatasetAliasManagerC::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(560, 320);
}

// Both cells get an item even when the texts are empty; AddPressed and BrowsePressed use those
// items without a null check.
void PVdatasetAliasManagerC::AddRow(const QString& alias, const QString& file) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    table_->setItem(row, AliasE, new QTableWidgetItem(alias));
    table_->setItem(row, FileE, new QTableWidgetItem(file));
}

PVdatasetAliasManagerC::AliasListT PVdatasetAliasManagerC::Aliases() const {
    AliasListT rows;
    for (int row = 0; row < table_->rowCount(); ++row)
        rows.emplace_back(cellText(table_, row, AliasE), cellText(table_, row, FileE));
    return rows;
}

// Rows are checked from the top and the first problem wins. Each alias is compared only with the
// rows above it, so a pair of duplicates is reported at the lower one. The comparison is
// case-sensitive: "Amp" and "amp" may stand side by side.
QString PVdatasetAliasManagerC::Problem() const {
    const AliasListT rows = Aliases();
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& [alias, file] = rows[i];
        if (alias.isEmpty())
            return tr("The alias of row %1 is empty. Every dataset file needs an alias.").arg(i + 1);
        if (const QString problem = AliasNameProblem(alias); !problem.isEmpty()) return problem;
        for (size_t j = 0; j < i; ++j)
            if (rows[j].first == alias)
                return rows[j].second == file
                           ? tr("The alias \"%1\" is listed twice.").arg(alias)
                           : tr("The alias \"%1\" is already used for the dataset file \"%2\".")
                                 .arg(alias, rows[j].second);
        if (file.isEmpty()) return tr("The alias \"%1\" names no dataset file.").arg(alias);
        // An alias from the opening list skips nameCheck_, even if its row now names another file
        // or was removed and added again. Only a name new to the list can clash with something
        // outside it.
        bool known = false;
        for (const auto& before : original_)
            known = known || before.first == alias;
        if (!known && nameCheck_) {
            const QString clash = nameCheck_(alias);
            if (!clash.isEmpty()) return clash;
        }
    }
    return QString();
}

// Length is tested first, so 64 characters pass on to the name rule and 65 are refused as too
// long. An empty text would fail as an invalid name; Problem() therefore catches it earlier with a
// message of its own.
QString PVdatasetAliasManagerC::AliasNameProblem(const QString& alias) {
    if (alias.size() > kMaxAliasLength)
        return tr("The alias \"%1\" is too long: an alias has at most %2 characters.")
            .arg(alias)
            .arg(kMaxAliasLength);
    if (!isValidName(alias))
        return tr("The alias \"%1\" is not a valid name: use letters, digits and \"_\", beginning with a "
                  "letter.")
            .arg(alias);
    return QString();
}

// Returning without QDialog::accept keeps the dialog open with the table untouched, so the user
// can correct the row the message names.
void PVdatasetAliasManagerC::accept() {
    const QString problem = Problem();
    if (!problem.isEmpty()) {
        showWarningMessage(tr("Dataset Aliases"), problem);
        return;
    }
    QDialog::accept();
}

void PVdatasetAliasManagerC::AddPressed() {
    AddRow();
    // AddRow appends, so the new row is the last one. Making it current also lets a following
    // Browse fill this row.
    const int row = table_->rowCount() - 1;
    table_->setCurrentCell(row, AliasE);
    table_->editItem(table_->item(row, AliasE));
}

void PVdatasetAliasManagerC::RemovePressed() {
    const int row = table_->currentRow();
    // currentRow() is -1 when no cell is current, as in an empty table.
    if (row >= 0) table_->removeRow(row);
}

void PVdatasetAliasManagerC::BrowsePressed() {
    int row = table_->currentRow();
    // The browser opens at the row's present file, or in the data folder when no row is current or
    // its file cell is blank.
    const QString start =
        row >= 0 && !cellText(table_, row, FileE).isEmpty() ? cellText(table_, row, FileE) : dataFolder_;
    const QString chosen = QFileDialog::getOpenFileName(this, tr("Dataset Browser"), start,
                                                        tr("Dataset Files (*.ds);;All Files (*)"));
    // Leaves before a row is added, so a cancelled browser does not leave an empty row that OK
    // would then refuse.
    if (chosen.isEmpty()) return;
    if (row < 0) {
        AddRow();
        row = table_->rowCount() - 1;
    }
    table_->item(row, FileE)->setText(QDir::toNativeSeparators(chosen));
}
