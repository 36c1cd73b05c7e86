#pragma once
// The print-options dialog every print button opens, and the page-range
// dialog a long single report asks first.
//
// A caller fills `context` with what its window knows (project name and
// totals of the top-level list, the heading and scope of its list, the
// workbench's grids) as plain values, and opens the dialog through
// OpenPrintDialog with its button; the dialog prints from the work
// database and returns nothing.

#include "print_runs.h"

#include <QDialog>
#include <QGroupBox>

#include <cstdint>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;

// The page range of the last answer, in storage of its own: the price kind
// and the dialog selector keep their values across a print.
extern int32_t PrtFromPage;
extern int32_t PrtToPage;

// A box of radio buttons answering an item index (-1: none chosen).
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString &caption, const QStringList &items, QWidget *parent = nullptr,
               Qt::Orientation orientation = Qt::Vertical);
    int itemIndex() const;
    void setItemIndex(int index);
    QRadioButton *button(int index) const { return buttons_.value(index); }

Q_SIGNALS:
    void clicked(int index);

private:
    QList<QRadioButton *> buttons_;
};

class TPrtPagef : public QDialog {
    Q_OBJECT
public:
    explicit TPrtPagef(QWidget *owner = nullptr);
    QLabel *TopTitle;
    QToolButton *mExit0;
    QCheckBox *pCheck0;
    QLineEdit *FCntEdt0, *LCntEdt0;
    QPushButton *mOk0, *mVode0;

    void FormShow();
    void pCheck0Click();
    void mOk0Click();

protected:
    void showEvent(QShowEvent *event) override;
};

// Asks the page range of a report with about `estimate` pages, placed over
// `owner`; (0, 0) prints every page.
std::pair<int, int> AskPageRange(QWidget *owner, int estimate);

// Makes `buttons` one choice of their own. Radio buttons left to their
// parent would also count the buttons of a RadioGroup inside it as
// theirs: a click then clears the group's choice instead of theirs.
void MakeOneChoice(const QList<QRadioButton *> &buttons);

// Fills a print dialog's printer box with the choices of this moment and
// selects the default printer.
void FillPrinterChoices(QComboBox *box);
// Where a print to `choice` goes: that printer or, for the PDF file, the
// file the user names in a save dialog over `owner`; null when the user
// cancels that dialog.
std::unique_ptr<report::ReportOutput> OutputForChoice(QWidget *owner, const QString &choice);

// The fourteen print buttons that open the dialog.
enum class PrintButton {
    AlstBoq,            // TAlstFm.prtBtn0: page 1
    AlstChange,         // TAlstFm.prtBtn1: page 4
    BlstBoq,            // TBlstFm.prtBtn0: page 0, selector 1
    BlstChange,         // TBlstFm.prtBtn1: page 3, selector 4
    FlstBoq,            // TFlstFm.prtBtn0: page 0, selector 2
    FlstChange,         // TFlstFm.prtBtn1: page 3, selector 3
    SlstBoq,            // TSlstFm.prtBn0: page 0, selector 0
    SlstChange,         // TSlstFm.prtBn1: page 3, selector 2
    TreeBreakdowns,     // TTreVewf.prtBn0: page 2
    TreeItems,          // TTreVewf.prtBn1: page 0, selector 0
    PriceComparison,    // TSudetaif.prtBn2: page 3, selector 0
    CostStatement,      // TSudetaif.prtBn4: page 3, selector 1
    ChangeCostStatement,// TSudetaif.prtBn5: page 3, selector 5
    LabourSheet,        // TSudetaif.prtBn1: page 3, selector 6
};

class TBfPrtf : public QDialog {
    Q_OBJECT
public:
    explicit TBfPrtf(QWidget *owner = nullptr);
    ~TBfPrtf() override;

    // What the calling window knows; filled before the dialog is shown.
    report::PrintContext context;
    // PrintAmounts and PrintHeading, read by the report forms.
    report::PrintState State;

    // Selects the page, sets DlgTag, the title, the size and the presets
    // of `button`, and places the dialog over a top-level list of height
    // `ownerHeight` (0: centred on the screen).
    void Prepare(PrintButton button, int ownerHeight = 0);

    // Where the reports go (default: the printer chosen in PrtComb).
    std::function<std::unique_ptr<report::ReportOutput>(const QString &printer)> makeOutput;
    // The page-range question (default: TPrtPagef over this dialog).
    std::function<std::pair<int, int>(int estimate)> askPageRange;
    // The pause between the reports of a whole-document print.
    std::function<void(int ms)> pause;
    // The work database's rows (default: the work data module's store).
    DatasetStore *store = nullptr;

    QLabel *TopTitle;
    QToolButton *mExit0;
    QComboBox *PrtComb;
    QStackedWidget *nPage;
    // Page 0.
    QRadioButton *Nmal0, *Zero0;
    RadioGroup *rPtGbn0;
    QLineEdit *TopEdt0, *LftEdt0;
    // Page 1.
    QLineEdit *EdtDay;
    QRadioButton *prtAll, *prtAlst;
    RadioGroup *pGbn;
    QComboBox *EdtTitl;
    QLineEdit *EdtBalJu, *EdtMesg;
    RadioGroup *rPtGbn1;
    QRadioButton *Nmal1, *Zero1;
    QLineEdit *TopEdt1, *LftEdt1;
    // Page 2.
    RadioGroup *degaGbn;
    QLineEdit *TopEdt2, *LftEdt2;
    // Page 3.
    QLineEdit *TopEdt3, *LftEdt3;
    // Page 4.
    QRadioButton *prtcAll, *prtAcst;
    QLineEdit *TopEdt4, *LftEdt4;
    QPushButton *mOk[5], *mVode[5];

    void FormShow();
    void pGbnClick();
    void mOk0Click();
    void mOk1Click();
    void mOk2Click();
    void mOk3Click();
    void mOk4Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Writes the page's options, then runs `job`; a failure is told and the
    // dialog stays open, else it closes.
    void runPage(int page, bool orientation, const std::function<void(report::PrintJob &, report::PrintOptions &)> &job);
    // Only the page shown counts for the dialog's least size.
    void sizeForPage();
    QLineEdit *topEdit(int page) const;
    QLineEdit *leftEdit(int page) const;
};

// The dialog while it is open; nullptr otherwise.
extern TBfPrtf *BfPrtf;

// A print button: nothing while its list has no rows (`guardRows` 0, where
// the button has a guard); otherwise the dialog for `button` with
// `context`, shown modally over `owner`.
void OpenPrintDialog(PrintButton button, const report::PrintContext &context, int guardRows, QWidget *owner,
                     int ownerHeight);
