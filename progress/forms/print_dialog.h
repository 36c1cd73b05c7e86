#pragma once
// The module's print dialog: the printer, the report type (㉮ four lines a
// row, ㉯ one line) and the print offsets. Page 0 prints the middle list,
// the small list or the item sheet that opened it (DlgTag 0, 1, 2); page 1,
// opened by the main window, prints the summary and on request the whole
// document.
#include "progress_print_run.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class RadioGroup;

namespace progress {

class TBfPrtf : public QDialog {
    Q_OBJECT
public:
    TBfPrtf(QWidget *owner, int page);

    QLabel *TopTitle;
    QToolButton *mExit0;
    QComboBox *PrtComb;
    QStackedWidget *nPage;
    // Page 0.
    RadioGroup *pTypm;
    QLineEdit *TopEdt0, *LftEdt0;
    QPushButton *mOk0, *mVode0;
    // Page 1.
    RadioGroup *pType;
    QRadioButton *prtmAll, *prtAmst;
    QLineEdit *TopEdt1, *LftEdt1;
    QPushButton *mOk1, *mVode1;

    // What page 0 prints (set by the opener with DlgTag): the list's codes
    // and heading, or the item sheet's scope and heading.
    int listLevel = 0;                 // 1 middle, 2 small
    int acode = 0, bcode = 0;
    ItemScope items;
    QString heading;                   // LsNo + " " + LjName
    // Page 1: the summary's title texts.
    progress_report::SummaryTexts summary;

    // Presets the type and offsets from the settings.
    void LoadSettings();
    // Centres the dialog of `size` on `frame` (the main window), titles it
    // "기 성 내 역 서 인 쇄" centred in `titleWidth` and loads the settings.
    void Prepare(const QRect &frame, const QSize &size, int titleWidth);
    void mOk0Click();
    void mOk1Click();

    // Where the reports go (default: the printer chosen in PrtComb).
    std::function<std::unique_ptr<report::ReportOutput>(const QString &printer)> makeOutput;
    // The page-range question (default: the page-range dialog over this one).
    std::function<std::pair<int, int>(int estimate)> askPageRange;
    // The pause between the reports of a whole-document print.
    std::function<void(int ms)> pause;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Checks and stores the page's choices, then prints; a refused offset
    // or a failed print is told and the dialog stays open.
    void run(int page, const std::function<void(progress_report::ProgressPrintRun &,
                                                const progress_report::PrintChoice &)> &job);
    int page_;
};

} // namespace progress
