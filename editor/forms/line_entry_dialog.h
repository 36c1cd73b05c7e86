#pragma once
// TInPutf: the small modal dialog that carries nine entry dialogs, one per
// page of its notebook. The caller creates it, stores it in InPutf, applies
// the page's setup (place, size, page, DlgTag, title), fills the page's
// fields, shows it modally and frees it; the answer comes back in
// DlgTag or the rows the dialog wrote (the document's change count tells).
//
// Pages built here: 0 (work-type line), 3 (sum rows), 4 (price source) and
// 8 (change-BOQ line). Pages 1 and 2 are installed by their callers with
// the target they serve; pages 5 to 7 by the base-data windows.

#include "bulk_adjust.h"
#include "change_line.h"
#include "line_entry.h"
#include "premium_labour.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class TBitCheckBox;
namespace boq {
class ChangeLinePage;
}

class TInPutf : public QDialog {
    Q_OBJECT
public:
    explicit TInPutf(QWidget *owner = nullptr);
    ~TInPutf() override;

    // Place, size, page, mode value and title as the caller protocol gives them.
    void applySetup(const boq::DialogPageSetup &setup);
    // The page widget "Shet<n>"; a dialog built elsewhere puts its own page
    // in place of an empty one (the dialog takes ownership).
    QWidget *page(int index) const;
    void installPage(int index, QWidget *page);

    // ---- frame ----
    QLabel *TopTitle = nullptr;
    QToolButton *iconBtn = nullptr;
    QToolButton *mExit0 = nullptr;
    QStackedWidget *nPage = nullptr;

    // ---- page 0: work-type line ----
    QButtonGroup *dGbun = nullptr;
    QFrame *dGbunBox = nullptr;
    QFrame *gJPnel = nullptr;
    QLabel *gJPnelCaption = nullptr;
    TBitCheckBox *gJChek = nullptr;
    QLineEdit *EdtName = nullptr, *EdtNo = nullptr, *EdtPCST12 = nullptr, *EdtLCST12 = nullptr,
              *EdtSCST12 = nullptr, *EdtCSTTAL = nullptr, *EdtEtc = nullptr;
    QPushButton *mOk0 = nullptr, *mVode0 = nullptr;

    // ---- page 3: sum rows ----
    QPushButton *BtnbSum1 = nullptr, *BtnbSum2 = nullptr, *BtnbSum3 = nullptr;

    // ---- page 4: price source ----
    QComboBox *KndCmb = nullptr;
    QPushButton *mOk4 = nullptr, *mVde4 = nullptr;

    // ---- page 8: change-BOQ line ----
    boq::ChangeLinePage *changeLine = nullptr;

    // Page 0 fields.
    void setEntry(const boq::LineEntry &entry);
    boq::LineEntry entry() const;
    // The kind chosen in dGbun, with its effect on the sub-level box.
    void setKind(boq::LineKind kind);
    // An edited work type with rows below it keeps its kind and sub-level flag.
    void lockKindAndSubLevels(bool locked);
    // A small work type has no sub-level box.
    void hideSubLevelBox();

    // Handlers.
    void dGbunClick();
    void EdtPCST12Change();
    void mOk0Click();
    void BtnbSum1Click(int kind);
    void mOk4Click();
    // Page 8: loads the line (`level` 2 hides the sub-level box; a work type
    // with rows below it keeps its kind) and writes it on "확인".
    void setChangeEntry(const boq::ChangeLineEntry &entry, int level, bool kindEditable);
    void mOk8Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void done(int result) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QWidget *buildLinePage();
    QWidget *buildSumPage();
    QWidget *buildPricePage();
    QWidget *buildChangeLinePage();
    // Only the shown page counts for the dialog's size, so that a small page
    // keeps the small size its caller gives it.
    void fitToShownPage();
    QLineEdit *fieldOfTag(int tag) const;
    void storePlace();

    QPoint dragOffset_;
    bool dragging_ = false;
    bool placeStored_ = false;
};

// Page 1 (premium rate) for `target`, shown modally over `owner`; true when
// the labour rows were replaced (DlgTag 99).
bool RunPremiumRate(QWidget *owner, const sheet::PremiumRequest &target);
// Page 2 (bulk adjustment) for the scope of `dlgTag`, its rate preset to 0,
// shown modally over `owner`; the document's change count tells whether
// rows changed.
void RunBulkAdjust(QWidget *owner, int dlgTag, const sheet::BulkRequest &target);
