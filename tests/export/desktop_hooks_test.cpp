/*
 * Runs an export from start to finish with the hooks installed and watches the shared SprSfm
 * pointer, set after BeginExport and null again after FinishExport.
 */
#include "desktop_hooks.h"
#include "system_gui.h"
#include "export_blocks.h"
#include "wait_window.h"

#include "test_support.h"

#include <gtest/gtest.h>

TEST(ExportDesktop, WaitBarShowsWhileTheExportRuns)
{
    const auto oldOpener = excel::Application::SetDesktopOpener([](const QString &) { return true; });
    InstallExportHooks();
    {
        // The inner scope destroys ex before the hooks and opener are put back.
        ExcelExport ex;
        ASSERT_TRUE(ex.StartExcel());
        ex.BeginExport();
        ASSERT_NE(SprSfm, nullptr);
        EXPECT_EQ(SprSfm->message(), "자료를 엑셀파일로 전송 중입니다. 잠시만...");
        EXPECT_EQ(SprSfm->form(), WaitForm::Bar);
        EXPECT_EQ(ex.printerFlag(), PrinterInstalled());
        ex.FinishExport();
        EXPECT_EQ(SprSfm, nullptr);
    }
    SetExportHooks({});
    excel::Application::SetDesktopOpener(oldOpener);
}
