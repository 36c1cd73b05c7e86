#pragma once
// TBlstFm and TFlstFm: the modal lists of the middle work types of one top
// work type and of the small work types of one middle work type. Twins one
// level apart; closing writes the list's totals into the parent row. Page 0
// lists the BOQ, page 1 the change BOQ (both sides written into the parent).

#include <QDialog>

class LevelListPage;
class QAction;
class QLabel;
class QStackedWidget;
class QToolButton;

class TLowerListFm : public QDialog {
    Q_OBJECT
public:
    TLowerListFm(int level, QWidget *owner);
    ~TLowerListFm() override;

    void setHeadings(const QString &lsNo, const QString &ljName);

    QStackedWidget *nPage = nullptr;
    LevelListPage *page0 = nullptr;
    LevelListPage *page1 = nullptr;
    // The page the creator selected.
    LevelListPage *shownPage() const;
    QLabel *LsNo = nullptr, *LjName = nullptr;
    QToolButton *HelpBtn = nullptr, *sClose = nullptr;
    // The popup's item; its shortcut Ins switches insert and append mode.
    QAction *InStBtn = nullptr;

    void sCloseClick() { close(); }
    void ShowTotals();
    // Writes the list's totals into its row in the list above, as closing
    // does, and keeps the list open. False when they could not be read or
    // written (told).
    bool WriteTotalsUp();
    // The branch the list shows to Excel, and to the print dialog.
    void ExcelBtnClick();
    void prtBtn0Click();
    // Change page: print dialog and workbook of the list's branch.
    void prtBtn1Click();
    void ExclcBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    // Opens the level below the current row.
    virtual void drillDown() = 0;
    // Opens the list or sheet below the current row, modally.
    template <class Child>
    void openChild(const QString &lsNo);

private:
    // False when the list's totals could not be read or written up (told).
    bool writeParent();
    bool closed_ = false;
    bool shown_ = false;
};

// Writes the totals of the open lists up, the lowest first, as closing them
// does; false at the first that could not be (told).
bool WriteOpenListsUp();

class TBlstFm : public TLowerListFm {
    Q_OBJECT
public:
    explicit TBlstFm(QWidget *owner = nullptr);
    ~TBlstFm() override;

protected:
    void drillDown() override;
};

class TFlstFm : public TLowerListFm {
    Q_OBJECT
public:
    explicit TFlstFm(QWidget *owner = nullptr);
    ~TFlstFm() override;

protected:
    void drillDown() override;
};
