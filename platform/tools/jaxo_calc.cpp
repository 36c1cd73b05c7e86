// The calculator: buttons and the keyboard drive the calculator engine;
// "복사" (or Ctrl+C) puts the number shown on the clipboard.
#include "calculator_engine.h"
#include "export.h"
#include "tool_kit.h"
#include "tool_protocol.h"

#include <QDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <type_traits>

namespace {

// Both the buttons and keyPressEvent() act on the one `engine_`, then call refresh(). The engine
// sends no notice of changes, so a new key that skips refresh() would leave an old number on the
// display.
class CalculatorDialog : public QDialog {
public:
    CalculatorDialog()
    {
        setObjectName(QString::fromUtf8("JaxoCalc"));
        setWindowTitle(QString::fromUtf8("JAXO 계 산 기"));
        auto *grid = new QGridLayout(this);
        display_ = new QLineEdit(this);
        display_->setObjectName(QString::fromUtf8("display"));
        display_->setReadOnly(true);
        // Without focus the display cannot swallow key presses, so they reach the dialog's
        // keyPressEvent().
        display_->setFocusPolicy(Qt::NoFocus);
        display_->setAlignment(Qt::AlignRight);
        QFont f = display_->font();
        f.setPointSizeF(f.pointSizeF() * 1.6);
        display_->setFont(f);
        grid->addWidget(display_, 0, 0, 1, 4);

        using Op = CalculatorEngine::Op;
        struct Key {
            const char *text;
            int row, col;
            std::function<void(CalculatorEngine &)> act;
        };
        // Grid row 0 belongs to the display, which spans all four columns, so the keys start at
        // row 1. Each entry pairs a caption and a place with the engine call it makes; a further
        // key needs only another entry in a free cell.
        const Key keys[] = {
            {"C", 1, 0, [](CalculatorEngine &e) { e.clear(); }},
            {"CE", 1, 1, [](CalculatorEngine &e) { e.clearEntry(); }},
            {"←", 1, 2, [](CalculatorEngine &e) { e.backspace(); }},
            {"÷", 1, 3, [](CalculatorEngine &e) { e.operation(Op::Divide); }},
            {"7", 2, 0, [](CalculatorEngine &e) { e.digit(7); }},
            {"8", 2, 1, [](CalculatorEngine &e) { e.digit(8); }},
            {"9", 2, 2, [](CalculatorEngine &e) { e.digit(9); }},
            {"×", 2, 3, [](CalculatorEngine &e) { e.operation(Op::Multiply); }},
            {"4", 3, 0, [](CalculatorEngine &e) { e.digit(4); }},
            {"5", 3, 1, [](CalculatorEngine &e) { e.digit(5); }},
            {"6", 3, 2, [](CalculatorEngine &e) { e.digit(6); }},
            {"−", 3, 3, [](CalculatorEngine &e) { e.operation(Op::Subtract); }},
            {"1", 4, 0, [](CalculatorEngine &e) { e.digit(1); }},
            {"2", 4, 1, [](CalculatorEngine &e) { e.digit(2); }},
            {"3", 4, 2, [](CalculatorEngine &e) { e.digit(3); }},
            {"+", 4, 3, [](CalculatorEngine &e) { e.operation(Op::Add); }},
            {"±", 5, 0, [](CalculatorEngine &e) { e.negate(); }},
            {"0", 5, 1, [](CalculatorEngine &e) { e.digit(0); }},
            {".", 5, 2, [](CalculatorEngine &e) { e.point(); }},
            {"=", 5, 3, [](CalculatorEngine &e) { e.equals(); }},
        };
        for (const Key &k : keys) {
            auto *b = new QPushButton(QString::fromUtf8(k.text), this);
            // Buttons take neither focus nor the default role. A focused button would react to the
            // space bar, and a default one would take Enter, which here means equals.
            b->setFocusPolicy(Qt::NoFocus);
            b->setAutoDefault(false);
            // The action is copied because `k` refers to a local array that is gone by the time a
            // button is clicked.
            auto act = k.act;
            connect(b, &QPushButton::clicked, this, [this, act] { act(engine_); refresh(); });
            grid->addWidget(b, k.row, k.col);
        }
        auto *copy = new QPushButton(QString::fromUtf8("복사"), this);
        copy->setObjectName(QString::fromUtf8("copy"));
        copy->setFocusPolicy(Qt::NoFocus);
        copy->setAutoDefault(false);
        connect(copy, &QPushButton::clicked, this, [this] { copyValue(); });
        grid->addWidget(copy, 6, 0, 1, 2);
        auto *close = new QPushButton(QString::fromUtf8("닫기"), this);
        close->setFocusPolicy(Qt::NoFocus);
        close->setAutoDefault(false);
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        grid->addWidget(close, 6, 2, 1, 2);
        // Shows the engine's starting number; until this call the display is blank.
        refresh();
    }

protected:
    void keyPressEvent(QKeyEvent *ev) override
    {
        using Op = CalculatorEngine::Op;
        // Tested first, so the copy shortcut is never treated as a calculator key.
        if (ev->matches(QKeySequence::Copy)) {
            copyValue();
            return;
        }
        const QString t = ev->text();
        const int key = ev->key();
        // Digits go by key code, so Key_7 minus Key_0 gives 7. The operators go by the text
        // produced, so it does not matter which key or shift state yields "+" or "*". A comma key
        // counts as the decimal point, for layouts whose keypad has one.
        if (key >= Qt::Key_0 && key <= Qt::Key_9) engine_.digit(key - Qt::Key_0);
        else if (t == u"." || key == Qt::Key_Period || key == Qt::Key_Comma) engine_.point();
        else if (t == u"+") engine_.operation(Op::Add);
        else if (t == u"-") engine_.operation(Op::Subtract);
        else if (t == u"*") engine_.operation(Op::Multiply);
        else if (t == u"/") engine_.operation(Op::Divide);
        else if (t == u"=" || key == Qt::Key_Return || key == Qt::Key_Enter) engine_.equals();
        else if (key == Qt::Key_Backspace) engine_.backspace();
        else if (key == Qt::Key_Delete) engine_.clear();
        else {
            // Keys the calculator does not use keep their normal dialog behaviour. The engine has
            // not changed, so no refresh is needed.
            QDialog::keyPressEvent(ev); // Esc closes
            return;
        }
        refresh();
    }

private:
    void refresh() { display_->setText(engine_.display()); }
    void copyValue()
    {
        // While an error shows, value() is empty and the clipboard keeps what it had. Otherwise
        // the number is copied without the thousands separators seen on the display.
        if (const auto v = engine_.value()) AnswerOnClipboard(v->toPlainText());
    }

    CalculatorEngine engine_;
    QLineEdit *display_ = nullptr;
};

} // namespace

JAXO_EXPORT void ShowCalculator()
{
    CalculatorDialog dlg;
    // Blocks until the window closes. The engine belongs to the dialog, so each opening starts
    // from a fresh calculation.
    dlg.exec();
}
static_assert(std::is_same_v<decltype(&ShowCalculator), tool_protocol::ShowCalculatorFn>);
