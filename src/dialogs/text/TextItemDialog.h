// The modal dialog in which a text or an equation of a page is typed: its text over several lines, its
// font, its size in points and its colour. It only edits values; the script library that opens it reads
// them back and changes the object.
#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;

class TextItemDialog : public QDialog {
    Q_OBJECT
public:
    enum KindE { TextE, EquationE };
    struct ValuesT {
        QString text;
        QString font;
        double points = 12;
        int color = 0;
    };

    TextItemDialog(QWidget* parent, KindE kind, const QStringList& fonts, const ValuesT& values);

    ValuesT Values() const;
    KindE Kind() const { return kind_; }

    QPlainTextEdit* textBox = nullptr;
    QComboBox* fontBox = nullptr;
    QDoubleSpinBox* sizeBox = nullptr;
    QComboBox* colorBox = nullptr;
    QDialogButtonBox* buttons = nullptr;

    // The colours offered: the first entries of the plot device's palette.
    static constexpr int kColorCount = 16;

    // An equation whose text names no equation is refused with the reason; the dialog stays open.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KindE kind_;
};
