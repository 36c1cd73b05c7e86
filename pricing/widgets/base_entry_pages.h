#pragma once
// The entry pages of the base data: a labour trade (page 5), a kind (page
// 6) and a name (page 7) of the line-entry dialog. Each page is a widget the
// dialog's notebook hosts; it checks the input, writes it as one change of
// the base database, tells the base-data window what it wrote (so that the
// window puts its list on the record) and asks the dialog to close through
// `closeRequested`. An empty required field keeps the dialog open.

#include "base_data.h"
#include "line_entry.h"

#include <QWidget>

#include <functional>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;

// What the base-data window hands a page.
struct BaseEntryTarget {
    int dlgTag = 1;           // 1 add, anything else edit
    int code = 0;             // the trade or kind edited
    int kind = 0, name = 0;   // the name edited: its kind and code
    // After a write was tried (not after a refusal): what became of it and
    // the key of the record written (kind and code; a trade or kind in
    // `code`).
    std::function<void(pricing::EntryResult result, int kind, int code)> written;
};

class TBaseEntryPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setTarget(const BaseEntryTarget &target) { m_target = target; }
    const BaseEntryTarget &target() const { return m_target; }

Q_SIGNALS:
    void closeRequested();

protected:
    // Ends the page after a write was tried.
    void finish(pricing::EntryResult result, int kind, int code);
    // A text field of at most `maxBytes` CP949 bytes that takes F11 (special
    // characters) when `special`; Enter runs `enter`.
    QLineEdit *textField(int maxBytes, bool special, std::function<void()> enter);

private:
    BaseEntryTarget m_target;
};

// Page 5 ("Shet5"): a labour trade.
class TLabourTradePage : public TBaseEntryPage {
    Q_OBJECT
public:
    explicit TLabourTradePage(QWidget *parent = nullptr);
    QLineEdit *EdtLName, *EdtCost, *EdtLEtc;
    QPushButton *mOk5, *mVode5;
    void mOk5Click();
    // What the fields hold now is what the edit dialog opened with: 확인
    // writes only what differs from it.
    void rememberShown();

private:
    pricing::TradeInput m_shown;
};

// Page 6 ("Shet6"): a kind.
class TKindPage : public TBaseEntryPage {
    Q_OBJECT
public:
    explicit TKindPage(QWidget *parent = nullptr);
    QLineEdit *KindEdit;
    QPushButton *mOk6, *mVode6;
    void mOk6Click();
    void rememberShown(); // as the trade page's

private:
    QString m_shown;
};

// Page 7 ("Shet7"): a name with its search text, category and kind.
class TMaterialNamePage : public TBaseEntryPage {
    Q_OBJECT
public:
    explicit TMaterialNamePage(QWidget *parent = nullptr);
    QLineEdit *NameEdit, *IndxEdit;
    QComboBox *pKndCmb;
    QButtonGroup *GbnRadio;
    QPushButton *mOk7, *mVode7;
    void IndxEditDblClick(); // IndxEdit := the name without blanks
    void mOk7Click();
    void rememberShown(); // as the trade page's

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    pricing::NameInput fields() const;
    pricing::NameInput m_shown;
};

// How the base-data window shows a page: the line-entry dialog hosts it as
// its page `setup.page` with the setup's place, size, title and DlgTag, and
// closes when the page asks. The program installs the host (returns the one
// it replaces); without one a plain frame of the same layout serves.
using EntryDialogHost = std::function<void(const boq::DialogPageSetup &setup, TBaseEntryPage *page)>;
EntryDialogHost SetEntryDialogHost(EntryDialogHost host);
// Shows `page` (taking ownership) modally through the host.
void ShowEntryPage(const boq::DialogPageSetup &setup, TBaseEntryPage *page);

// The main window's status-bar panels as the pricing windows write them;
// installed by the program (returns the one it replaces).
using MainStatusHook = std::function<void(int panel, const QString &text)>;
MainStatusHook SetMainStatusHook(MainStatusHook hook);
void SetMainStatus(int panel, const QString &text);
