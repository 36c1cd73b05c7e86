// The base-data window opens at its own width and place, whoever calls it:
// its bars must not stretch it wider than the narrow strip it is made for.
#include "base_picker_form.h"
#include "dialog_driver.h"
#include "pricing_fixture.h"
#include "sheet_dialogs.h"

#include <QWidget>

using namespace pricing;
using namespace pricing_forms;
using namespace pricing_test;

namespace {

class BaseWindowPlace : public PricingDb {
protected:
    void SetUp() override
    {
        PricingDb::SetUp();
        BaseDbPath = testing_support::baseDbPath();
        caller.setGeometry(100, 60, 1000, 700);
        driver = std::make_unique<DialogDriver>([this](QDialog &d) {
            if (auto *f = qobject_cast<TInBsDtf *>(&d)) seen = f->geometry();
        });
    }
    void TearDown() override { driver.reset(); }

    static PlaceSource firstSheet() { return [] { return std::optional<ListPlace>(sheet(1)); }; }

    QWidget caller;
    QRect seen;
    std::unique_ptr<DialogDriver> driver;
};

} // namespace

TEST_F(BaseWindowPlace, ManagerAndPickerKeepTheirWidthsOnEveryPage)
{
    struct Case {
        const char *what;
        std::function<void()> open;
        QRect expected;
    };
    const Case cases[] = {
        {"manager, base data", [this] { OpenBaseDataManager(&caller, 0); }, {107, 60 + 68, 347, 700 - 78}},
        {"manager, trades", [this] { OpenBaseDataManager(&caller, 1); }, {107, 60 + 70, 340, 700 - 75}},
        {"picker, base data", [this] { OpenBasePicker(&caller, 0, firstSheet(), {}); }, {750, 65, 347, 697}},
        {"picker, trades", [this] { OpenBasePicker(&caller, 1, firstSheet(), {}); }, {758, 65, 340, 697}},
    };
    CaptionAdjust = 0;
    for (const Case &c : cases) {
        seen = QRect();
        c.open();
        EXPECT_EQ(seen, c.expected) << c.what;
    }
}

TEST_F(BaseWindowPlace, ManagerStartsBelowTheMainButtonBar)
{
    // A bar as tall as the main window's: its captions end 90 px down.
    QWidget bar(&caller);
    bar.setObjectName(QStringLiteral("mColBar"));
    bar.setGeometry(0, 22, 1000, 68);
    CaptionAdjust = 0;
    const int bottom = 60 + 700 - 78 + 68;   // where the manager ends without a bar
    for (int page : {0, 1}) {
        seen = QRect();
        OpenBaseDataManager(&caller, page);
        EXPECT_EQ(seen.top(), 60 + 22 + 68 + 2) << "page " << page;
        if (page == 0) {
            EXPECT_EQ(seen.bottom() + 1, bottom) << "the bottom stays";
        }
    }
    bar.hide();   // the bar hidden behind a document: the usual place
    OpenBaseDataManager(&caller, 0);
    EXPECT_EQ(seen.top(), 60 + 68);
}
