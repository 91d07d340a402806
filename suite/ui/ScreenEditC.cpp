#include "ui/ScreenEditC.h"

#include "ui/ApplicationC.h"
#include "ui/GraphC.h"
#include "ui/UiHandles.h"
#include "ui/ViewWidgetC.h"
#include "zsl/Autil.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <cmath>

namespace {
constexpr int kAbortKey = 27;
} // namespace

ScreenEditC::ScreenEditC(GraphC* graph, const SetupT& setup)
    : QObject(graph->widget()), id_(ui::Editors().Add(this)), graphId_(graph->Id()),
      callback_(setup.callback), window_(setup.window ? aval_dup_value(setup.window) : aval_create_null()),
      endChars_(setup.endChars), newStyle_(setup.newStyle) {
    ViewWidgetC* view = graph->widget();
    auto* edit = new QPlainTextEdit(view);
    edit_ = edit;
    edit->setObjectName("OnScreenEditor");
    edit->setPlainText(setup.text);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setFrameShape(QFrame::Box);
    if (setup.fontSize > 0) {
        QFont f = edit->font();
        const double px = setup.fontSize * graph->Uu2db() / std::max(1e-9, graph->UnitsPerPixel());
        f.setPixelSize(std::max(6, int(std::lround(px))));
        edit->setFont(f);
    }
    // The origin is the base line of the first line: the box's text starts there, inside its frame and
    // margin, so that the typed text sits where the object draws it.
    const QPointF origin = graph->ToPixel(setup.originX, setup.originY);
    const QFontMetrics fm(edit->font());
    const int inset = edit->frameWidth() + int(edit->document()->documentMargin());
    // The box grows with the text instead of scrolling it out of sight.
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->move(int(origin.x()) - inset, int(origin.y()) - fm.ascent() - inset);
    FitToText(edit);
    connect(edit, &QPlainTextEdit::textChanged, this, [this] {
        if (auto* box = qobject_cast<QPlainTextEdit*>(edit_.data())) FitToText(box);
    });
    QTextCursor c = edit->textCursor();
    const int size = int(setup.text.size());
    const int from = std::clamp(setup.selectFrom, 0, size);
    const int length = setup.selectLength < 0 ? size - from : std::clamp(setup.selectLength, 0, size - from);
    c.setPosition(from);
    c.setPosition(from + length, QTextCursor::KeepAnchor);
    edit->setTextCursor(c);
    edit->installEventFilter(this);
    edit->hide();
    graph->SetEditor(this);
}

void ScreenEditC::FitToText(QPlainTextEdit* edit) {
    const QFontMetrics fm(edit->font());
    const int inset = edit->frameWidth() + int(edit->document()->documentMargin());
    const QStringList lines = edit->toPlainText().split('\n');
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, fm.horizontalAdvance(line));
    // Room for the caret and the next character, so that typing never scrolls.
    const int width = std::max(80, widest + 2 * inset + fm.averageCharWidth() + 4);
    const int height = int(lines.size()) * fm.lineSpacing() + 2 * inset + 2;
    edit->resize(width, height);
}

ScreenEditC::~ScreenEditC() {
    Detach();
    aval_free_value(window_);
}

void ScreenEditC::Retire() {
    Detach();
    deleteLater();
}

void ScreenEditC::Detach() {
    ui::Editors().Remove(id_);
    GraphC* graph = ui::Graphs().Find(graphId_);
    if (graph && graph->editor() == this) graph->SetEditor(nullptr);
    if (edit_) {
        edit_->removeEventFilter(this);
        edit_->hide();
        edit_->deleteLater();
    }
}

void ScreenEditC::Display() {
    if (!edit_) return;
    edit_->show();
    edit_->raise();
    edit_->setFocus();
}

void ScreenEditC::SetEnabled(bool on) {
    if (edit_) edit_->setEnabled(on);
}

QString ScreenEditC::Text() const {
    const auto* edit = qobject_cast<const QPlainTextEdit*>(edit_.data());
    return edit ? edit->toPlainText() : QString();
}

bool ScreenEditC::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_ || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
        Finish(kAbortKey);
        return true;
    }
    const QString text = key->text();
    // Shift with an end character types it: Shift+Return starts a new line of a text ended by Return.
    const bool typed = key->modifiers() & Qt::ShiftModifier;
    if (!typed && text.size() == 1 && text[0].unicode() < 128) {
        char c = char(text[0].unicode());
        // Return types a carriage return; a caller that ends on a new line means Return as well.
        if (c == '\r' && endChars_.find('\r') == std::string::npos && endChars_.find('\n') != std::string::npos)
            c = '\n';
        if (endChars_.find(c) != std::string::npos) {
            Finish(c);
            return true;
        }
    }
    return false;
}

void ScreenEditC::Finish(int key) {
    AvalT* self = ui::MakeEditorValue(this);
    AvalT* code = aval_copy_integer(key);
    const AvalT* args[] = {self, window_, code};
    const std::string callback = callback_;
    autil_callv(ui_callback_vocabulary(), callback.c_str(), nullptr, 3, args);
    aval_free_value(self);
    aval_free_value(code);
}
