#pragma once
// The settings dialog: company data and nameplate, price sources and price
// kind, the server path of LAN mode, backup and restore of the base
// database, and the reset of base data.

#include "settings_logic.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

class TCfgUntf : public QDialog {
    Q_OBJECT
public:
    explicit TCfgUntf(QWidget *owner = nullptr);
    ~TCfgUntf() override;

    // The fields from `f` (the price-kind list follows the source names).
    void fill(const CfgFields &f);
    // The fields as the user left them.
    CfgFields fields() const;
    // In LAN mode the backup, restore and reset controls are disabled.
    void setLanMode(bool lan);

    // "적용" of the first two tabs: saves the user data; on the price tab then
    // the server-path step; closes the dialog.
    void msOk1Click();
    // "확인" of the backup tab.
    void msOk3Click();
    // The folder picker of the backup folder.
    void PathEdtButtonClick();
    // "확인" of the reset tab.
    void msOk4Click();
    // F1: the help page of the active tab.
    void Help1Click();
    void mExit0Click();

    // The server-path step of LAN mode (closes the base database, stores the
    // field's choice and sets DlgTag := 99).
    std::function<void(const QString &fieldText)> serverPathStep;
    // The archive library and the base-database close (tests replace them).
    BackupHooks backupHooks = DefaultBackupHooks();
    // The folder picker: true when it ran; its answer is on the clipboard.
    std::function<bool(int top, int left, int height, int width, const QString &current)> folderPicker;
    // The help page viewer.
    std::function<void(const QString &page)> helpPage;

    // Controls.
    QLabel *TopTitle = nullptr;
    QToolButton *mExit0 = nullptr;
    QStackedWidget *nPage = nullptr;
    QTabWidget *pControl = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet0 = nullptr, *TabSheet3 = nullptr, *TabSheet4 = nullptr;
    QLineEdit *SanghoEdt = nullptr, *NameEdt = nullptr, *TelEdt = nullptr, *UpteaEdt = nullptr,
              *UpjogEdt = nullptr, *SanoEdt = nullptr, *AddrEdt = nullptr;
    QLineEdit *eMem1 = nullptr, *eMem2 = nullptr, *eMem3 = nullptr, *eMem4 = nullptr, *eMem5 = nullptr;
    QPushButton *msOk1 = nullptr, *msOk0 = nullptr, *msOk3 = nullptr, *msOk4 = nullptr;
    QComboBox *KndCmb = nullptr;
    QLineEdit *AcostEdt = nullptr, *BcostEdt = nullptr, *CcostEdt = nullptr;
    QLineEdit *SubDrve = nullptr;
    QToolButton *SubDrveButton = nullptr;
    QButtonGroup *BakGbn = nullptr;
    QWidget *BakGbnBox = nullptr;
    QLineEdit *PathEdt = nullptr;
    QToolButton *PathEdtButton = nullptr;
    QButtonGroup *packGbn = nullptr;
    QWidget *packGbnBox = nullptr;
    QList<QPushButton *> CloseBtns;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildUserTab();
    QWidget *buildPriceTab();
    QWidget *buildBackupTab();
    QWidget *buildResetTab();
    QLineEdit *limitedEdit(int maxBytes);
    QPushButton *addButtonRow(QVBoxLayout *tab, const QString &caption, void (TCfgUntf::*action)());
    QList<QLineEdit *> memEdits() const { return {eMem1, eMem2, eMem3, eMem4, eMem5}; }
    void SubDrveButtonClick();
};

// The dialog while it is open.
extern QPointer<TCfgUntf> CfgUntf;

// The main window's settings button: DlgTag := 0, the dialog placed under
// `mainWindow` and filled from the configuration file, the backup folder
// made, LAN mode applied, shown modally and freed. True when the dialog
// left DlgTag = 99: the main window then locates the base database again
// (LocateBaseDb with 120 ms).
// `serverPathStep` and `beforeShow` replace the dialog's own step and let a
// caller (a test) act on the dialog before it shows.
bool OpenSettingsDialog(QWidget *mainWindow, const std::function<void(const QString &)> &serverPathStep = {},
                        const std::function<void(TCfgUntf &)> &beforeShow = {});
