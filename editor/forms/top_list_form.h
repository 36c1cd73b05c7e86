#pragma once
// TAlstFm: the window in which a BOQ is worked on. It holds the document
// (new, open, save, save as), shows the top work types with the totals bar,
// and leads to every other editor of the document. Non-modal: it stays open
// until the user quits it. Page 0 is the BOQ; page 1 is the change BOQ,
// whose document commands live in top_list_change_page.cpp.

#include "document_file.h"
#include "rollup_rules.h"
#include "work_document.h"

#include <QRect>
#include <QWidget>

#include <functional>

class LevelListPage;
class QAction;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class TLabelE;

class TAlstFm : public QWidget {
    Q_OBJECT
public:
    explicit TAlstFm(QWidget *owner = nullptr);
    ~TAlstFm() override;

    // What the main window does when the user starts BOQ work: the work
    // table emptied, the window created, placed and named, the document
    // untitled. Returns the window (also in AlstFm); nullptr when the work
    // database could not be prepared (the user has been told).
    static TAlstFm *StartBoqWork(QWidget *mainWindow);
    // The same for change-BOQ work: NCHNUS emptied, page 1, "이름없음.Cms".
    static TAlstFm *StartChangeWork(QWidget *mainWindow);

    // ---- controls other windows read ----
    QStackedWidget *nPage = nullptr;
    QLineEdit *dGongSa = nullptr;          // project name
    QLineEdit *LPCST11 = nullptr, *LLCST11 = nullptr, *LSCST11 = nullptr, *LCSTTAL = nullptr;
    const rollup::LevelTotals &totals() const;

    // ---- frame and page 0 ----
    QWidget *mColBar = nullptr;
    TLabelE *mLabel = nullptr;
    QToolButton *QuitBtn = nullptr;
    QLabel *filName = nullptr;
    LevelListPage *page0 = nullptr;
    QToolButton *TreVewDir = nullptr, *OpnBtn0 = nullptr, *NewBtn0 = nullptr, *SavBtn0 = nullptr, *SavAs0 = nullptr,
                *AlstCost = nullptr, *DtailBtn = nullptr, *ComBtn = nullptr, *WgaBtn = nullptr;
    QAction *JaxoSave = nullptr, *mJaxoCal = nullptr, *mDbwse = nullptr, *InStBtn = nullptr, *mHelpPop = nullptr;

    // ---- page 1: the change BOQ ----
    QLabel *cfName = nullptr;
    QLineEdit *cGongSa = nullptr;          // project name of the change BOQ
    LevelListPage *page1 = nullptr;        // its toolbar holds ExcelBtn1 and prtBtn1
    QToolButton *OpnBtn2 = nullptr, *NewBtnc = nullptr, *SaveBtnc = nullptr, *SaveAsc = nullptr,
                *rAcstCost = nullptr, *WgcBtn = nullptr;
    bool changePageShown() const;
    // Both sides' totals and their difference, as page 1 shows them.
    const rollup::ChangeLevelTotals &changeTotals() const;

    // ---- commands ----
    void ShowTotals();
    // Quit with its question; false when the user stayed.
    bool QuitBtnClick();
    void OpnBtn0Click();
    void NewBtn0Click();
    // Saves the document; false when nothing was saved (untitled and the
    // save-as dialog cancelled, or the save failed).
    bool SavBtn0Click();
    bool SavAs0Click();
    void AlstCostClick();
    void GrdAlstDblClick();
    // F1: the help page of the page shown.
    void mHelpPopClick();

    // The windows other parts of the program build open through the
    // program's openers; a button whose opener is not installed stays off.
    void TreVewDirClick();
    void DtailBtnClick();
    void ComBtnClick();
    void WgaBtnClick();
    void prtBtn0Click();
    void ExcelBtn0Click();

    // Page 1 commands.
    void ShowChangeTotals();
    void NewBtncClick();
    void OpnBtn2Click();
    bool SaveBtncClick();
    bool SaveAscClick();
    void AcstCalcClick();
    void rAcstCostClick();
    void WgcBtnClick();
    void prtBtn1Click();
    void ExcelBtn1Click();
    void GrdAcstDblClick();

    // A file chooser for tests and for the platform's own dialogs: returns
    // the chosen full name, or empty when cancelled.
    using FileChooser = std::function<QString(bool save, const QString &title, const QString &folder,
                                              const QString &preset)>;
    static FileChooser &fileChooser();
    // The filter of the dialog the chooser is asked for now.
    const QString &fileFilter() const { return fileFilter_; }

Q_SIGNALS:
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Saves a changed document before `command` replaces or closes it; when
    // it could not be saved, asks whether to go on without; false when the
    // command stops there.
    bool saveChangedDocument(Replacing command);
    // The quit question and the save before it; false when the window stays.
    bool confirmQuit();
    // The kind of document the page shown holds.
    boqfile::DocumentKind documentKind() const;
    // The project name of the document the page shown holds.
    QLineEdit *projectNameField() const;
    // The page's document was started, read or written: it is as its file.
    void markDocumentSaved();
    bool writeDocument();
    void openChild(int sub);
    // Runs `window` with QuitBtn shown flat meanwhile.
    void runWindow(const std::function<void()> &window);
    // The workbench on `page` placed by the top-level list.
    void openWorkbench(int page, const QRect &place, const QString &title);
    static TAlstFm *startWork(QWidget *mainWindow, int page);
    void buildChangePage(QWidget *shet1);
    // The project name field of the page shown.
    QLineEdit *shownProjectName() const;
    bool listEmpty() const;

    QString fileFilter_;
    bool quitting_ = false;
    bool shownOnce_ = false;
};
