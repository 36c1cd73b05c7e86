#pragma once
// The module's main window: one progress-payment document at a time, its
// top list, the document commands (open, import, save, save as), the
// roll-up, totals and roll-forward, and the status link to the estimating
// program.
#include "list_window.h"
#include "status_link_client.h"
#include "work_document.h"

class QLineEdit;
class QToolButton;

namespace progress {

class TfmstUntf : public TProgressListWindow {
    Q_OBJECT
public:
    explicit TfmstUntf(QWidget *parent = nullptr);
    ~TfmstUntf() override;

    QLineEdit *mGongSa = nullptr;   // project name
    QLabel *mfName = nullptr;       // document name
    QToolButton *AppmBtn, *EdtBtnm, *DelBtnm, *OpnBtm, *NewBtnm, *SaveBtm, *SaveAsm, *AmstCalc, *SumBtn,
        *mGiSung, *ExcelBtn, *prtBtn, *QuitBtn;

    ListScope scope() const override { return {0, 0, 0, 0}; }
    QString documentName() const { return ProgressDocument().WorkFileName(); }
    void setDocumentName(const QString &name);

    void OpnBtmClick();
    void NewBtnmClick();
    bool SaveBtmClick();
    bool SaveAsmClick();
    void AmstCalcClick();
    void mGiSungClick();
    void QuitBtnClick();
    // The whole document to a workbook; the print dialog on its page 1.
    void ExcelBtnClick();
    void prtBtnClick();
    void ShowTotals() override { ShowProgressTotals(); }
    void ShowProgressTotals();
    void SendEditMode() override;
    void SwitchToAppend() override;
    StatusLinkClient &link() { return link_; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void OpenNextLevel() override;
    QRect mainFrame() const override { return geometry(); }
    void Quit() override { QuitBtnClick(); }
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool filterEvent(QObject *watched, QEvent *event); // eventFilter's work, as one command

private:
    // Before a command that replaces the document: a changed document is
    // saved; false when it could not be, and the command stops.
    bool saveChangedDocument();
    bool linkOn() const;
    void sendWord(const QString &word);
    // The wait window of an open, shown before the file is read; loadRows
    // moves the rows into the work table under it and hides it, false when
    // the table did not take them (the failure is told).
    void showLoadWait();
    bool loadRows(const progressfile::ProgressDocument &doc);
    StatusLinkClient link_;
    bool linkFailed_ = false;
    bool shown_ = false;
};

// The untitled document's name.
inline const QString kUntitled = QStringLiteral("이름없음.Mcs");

} // namespace progress
