// The dataset alias manager: the document's aliases as a table of alias and dataset file, rows to add,
// remove and point at another file. OK checks every row first; a row it refuses is named in a message and
// the dialog stays open with the user's entries. What is kept or changed the caller applies.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QTableWidget;

class PVdatasetAliasManagerC : public QDialog {
    Q_OBJECT
public:
    using AliasListT = std::vector<std::pair<QString, QString>>;
    // Why a name that is no alias of the table cannot be one (an equation has it); empty when it can.
    using NameCheckT = std::function<QString(const QString& name)>;
    // The longest alias, in characters.
    static constexpr int kMaxAliasLength = 64;

    PVdatasetAliasManagerC(QWidget* parent, const QString& dataFolder, AliasListT aliases,
                           NameCheckT nameCheck);

    // Why a text that is not empty cannot be an alias (too long, not a name), naming it; empty when it can.
    static QString AliasNameProblem(const QString& alias);

    // The rows as they stand, blanks trimmed.
    AliasListT Aliases() const;
    // The first problem of the rows, naming the row's alias; empty when OK may close the dialog.
    QString Problem() const;
    void AddRow(const QString& alias = QString(), const QString& file = QString());

public slots:
    void accept() override;

private slots:
    void AddPressed();
    void RemovePressed();
    void BrowsePressed();

private:
    QTableWidget* table_;
    QString dataFolder_;
    AliasListT original_;
    NameCheckT nameCheck_;
};
