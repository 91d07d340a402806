// The equation manager's filter: rows whose expression matches the find text, sorted case-sensitively,
// and the texts the user just wrote, which stay visible although they may no longer match.
#pragma once

#include <QRegExp>
#include <QSet>
#include <QSortFilterProxyModel>

class TextSortFilterModel : public QSortFilterProxyModel {
public:
    explicit TextSortFilterModel(QObject* parent = nullptr);

    // The find text as a pattern: a regular expression, or a fixed text, either case-sensitive or not.
    void SetFindText(const QString& text, bool regularExpression, bool caseSensitive);
    QString FindText() const { return findText_; }
    void KeepText(const QString& text) { kept_.insert(text); }
    void ClearKeptTexts() { kept_.clear(); }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

private:
    QString findText_;
    QSet<QString> kept_;
};
