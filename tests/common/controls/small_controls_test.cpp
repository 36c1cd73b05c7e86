// The shadow label, the arrow button and the bitmap check box.
#include "arrow_button.h"
#include "bitmap_check_box.h"
#include "shadow_label.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void sendMouse(QWidget *w, QEvent::Type type, QPoint pos)
{
    // In Qt, buttons() holds what is still down after the event. The left button is in it for a
    // press and no longer in it for a release.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

// ---- Shadow label -------------------------------------------------------------

TEST(ShadowLabel, TextAndShadowMoveByDirection)
{
    // One of the two moves by the depth on each axis, so no offset is negative. With sdUpRight and
    // depth 3, the shadow goes 3 to the right and the text 3 down, which leaves the shadow above
    // and to the right.
    const struct {
        TShadowDirection direction;
        QPoint text, shadow;
    } cases[] = {
        {sdUpLeft, {3, 3}, {0, 0}},
        {sdUpRight, {0, 3}, {3, 0}},
        {sdDnLeft, {3, 0}, {0, 3}},
        {sdDnRight, {0, 0}, {3, 3}},
    };
    for (const auto &c : cases) {
        const ShadowOffsets o = ShadowLayout(c.direction, 3);
        EXPECT_EQ(o.text, c.text) << c.direction;
        EXPECT_EQ(o.shadow, c.shadow) << c.direction;
    }
}

TEST(ShadowLabel, ZeroDepthDrawsTheTextOverItsShadow)
{
    // Red shadow, blue text on white: with depth 0 no red shows beside the text.
    auto reddish = [](int depth) {
        TSdLabel l(QStringLiteral("그림자 ShadowLabel"));
        l.resize(200, 30);
        l.setColor(Qt::white);
        l.setShadowColor(Qt::red);
        l.setFontColor(Qt::blue);
        l.setShadowDepth(depth);
        const QImage img = l.grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                // White has equal red and blue, and blue letters have more blue, so neither
                // counts. The margin of 10 leaves out slight differences at blended edges.
                if (c.red() > c.blue() + 10) ++n;
            }
        return n;
    };
    EXPECT_EQ(reddish(0), 0);
    // The counterpart of the zero case: it shows that the count does find a shadow when there is
    // one.
    EXPECT_GT(reddish(3), 0);
}

TEST(ShadowLabel, Defaults)
{
    TSdLabel l;
    EXPECT_EQ(l.shadowDepth(), 3);
    EXPECT_EQ(l.shadowDirection(), sdDnRight);
    EXPECT_TRUE(l.font().bold());
    EXPECT_TRUE(l.showAccelChar());
}

// ---- Arrow button -------------------------------------------------------------

TEST(ArrowButton, TrianglesByDirection)
{
    // The control is 33 square, with outer corners at 3 and 30 and the middle at 33 / 2 = 16. The
    // inner points are not evenly inset: for arwUP the tip moves in by 3, the base by 2, its right
    // corner by 4 and its left by 3. QPolygon compares points in order, so their order counts too.
    const struct {
        TButtonDirection direction;
        QPoint o1, o2, o3, i1, i2, i3;
    } cases[] = {
        {arwUP, {16, 3}, {30, 30}, {3, 30}, {16, 6}, {26, 28}, {6, 28}},
        {arwRIGHT, {3, 3}, {30, 16}, {3, 30}, {5, 6}, {27, 16}, {5, 27}},
        {arwDOWN, {30, 3}, {16, 30}, {3, 3}, {27, 5}, {16, 27}, {5, 5}},
        {arwLEFT, {30, 3}, {30, 30}, {3, 16}, {28, 6}, {28, 28}, {6, 16}},
    };
    for (const auto &c : cases) {
        const ArrowTriangles t = ArrowGeometry(c.direction, 33, 33);
        EXPECT_EQ(t.outer, QPolygon({c.o1, c.o2, c.o3})) << c.direction;
        EXPECT_EQ(t.inner, QPolygon({c.i1, c.i2, c.i3})) << c.direction;
    }
}

TEST(ArrowButton, OnlyThePressInsideTheTriangleCounts)
{
    // The press decides whether a click can begin; the release has to be over the control but not
    // inside the triangle. The points fit an upward triangle, so the table also rests on arwUP
    // being the direction of a new button.
    const struct {
        QPoint press, release;
        bool pressed, clicked;
    } cases[] = {
        {{4, 4}, {4, 4}, false, false},        // a corner of the square, outside the triangle
        {{29, 5}, {16, 25}, false, false},     // outside, released inside: nothing
        {{16, 25}, {16, 25}, true, true},
        {{16, 25}, {4, 4}, true, true},        // released over the control: the usual rule
        {{16, 25}, {60, 60}, true, false},     // released off the control
    };
    for (const auto &c : cases) {
        TArrowButton b;
        // The points in the table are chosen for this size.
        EXPECT_EQ(b.size(), QSize(33, 33));
        int clicks = 0;
        QObject::connect(&b, &TArrowButton::clicked, [&] { ++clicks; });
        sendMouse(&b, QEvent::MouseButtonPress, c.press);
        EXPECT_EQ(b.isPressed(), c.pressed) << c.press.x() << "," << c.press.y();
        sendMouse(&b, QEvent::MouseButtonRelease, c.release);
        // The pressed state ends with the release in each case, also when the mouse is let go off
        // the control and no click follows.
        EXPECT_FALSE(b.isPressed());
        EXPECT_EQ(clicks, c.clicked ? 1 : 0) << c.press.x() << "," << c.press.y();
    }
}

TEST(ArrowButton, PaintsTheTriangleInItsColour)
{
    TArrowButton b;
    b.setButtonColor(QColor(0, 128, 128));
    b.setDirection(arwRIGHT);
    const QImage img = b.grab().toImage();
    // (12, 16) is well inside the triangle that points right. (31, 3) is to the right of its tip
    // at x = 30, so the button colour must not be there.
    EXPECT_EQ(img.pixelColor(12, 16), QColor(0, 128, 128));
    EXPECT_NE(img.pixelColor(31, 3), QColor(0, 128, 128));
}

// ---- Bitmap check box ---------------------------------------------------------

TEST(BitCheckBox, ClicksCycleTheStates)
{
    // A new box starts unchecked. With allowGrayed the order is grayed, checked, unchecked;
    // without it the clicks switch between checked and unchecked.
    const struct {
        bool allowGrayed;
        TCheckBoxState sequence[4];
    } cases[] = {
        {true, {cbGrayed, cbChecked, cbUnchecked, cbGrayed}},
        {false, {cbChecked, cbUnchecked, cbChecked, cbUnchecked}},
    };
    for (const auto &c : cases) {
        TBitCheckBox box(QStringLiteral("하위공종"));
        box.setAllowGrayed(c.allowGrayed);
        int clicks = 0;
        QObject::connect(&box, &TBitCheckBox::clicked, [&] { ++clicks; });
        for (int i = 0; i < 4; ++i) {
            QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 8));
            EXPECT_EQ(box.state(), c.sequence[i]) << "allowGrayed " << c.allowGrayed << " click " << i;
        }
        EXPECT_EQ(clicks, 4);
    }
}

TEST(BitCheckBox, CheckedReadsAndWritesTheState)
{
    TBitCheckBox box;
    // Grayed is a third state that checked() reports as false. Writing true or false through
    // setChecked leaves it for one of the other two.
    box.setState(cbGrayed);
    EXPECT_FALSE(box.checked());
    box.setChecked(true);
    EXPECT_EQ(box.state(), cbChecked);
    box.setChecked(false);
    EXPECT_EQ(box.state(), cbUnchecked);
    // Space on the focused box is a click.
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_TRUE(box.checked());
}

TEST(BitCheckBox, AcceleratorTogglesWithoutAClick)
{
    QWidget window;
    auto *box = new TBitCheckBox(QStringLiteral("하위공종(&S)"), &window);
    auto *other = new TBitCheckBox(QStringLiteral("다른것"), &window);
    other->move(0, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    // The focus starts on the other box, so hasFocus below proves that the accelerator moved it.
    other->setFocus();
    int clicks = 0;
    QObject::connect(box, &TBitCheckBox::clicked, [&] { ++clicks; });
    // The key goes to the window, not to the box; the "&S" in the caption links Alt+S to it. The
    // window must be active for shortcuts to work.
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(box->checked());
    EXPECT_TRUE(box->hasFocus());
    // The state changes without the signal, so code connected to clicked does not run for an
    // accelerator.
    EXPECT_EQ(clicks, 0);
    // The box is checked at this point. A toggle would uncheck it, so a box still checked shows
    // that the key was ignored.
    box->setEnabled(false);
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(box->checked()) << "a disabled box ignores its accelerator";
}

TEST(BitCheckBox, GlyphCellsFollowThePicturesShape)
{
    // The count is the width over the height, at most 2: 38 / 19 gives 2, and 57 / 19 = 3 is cut
    // to 2. When the width is no multiple of the height, as with 19 x 14, or the picture is empty,
    // the current count stays.
    const struct {
        int w, h, current, cells;
    } cases[] = {
        {38, 19, 1, 2}, {19, 19, 2, 1}, {57, 19, 1, 2}, {19, 14, 2, 2}, {0, 0, 1, 1},
    };
    for (const auto &c : cases) EXPECT_EQ(GlyphCellCount(c.w, c.h, c.current), c.cells) << c.w << "x" << c.h;

    TBitCheckBox box;
    // Counts outside 1 to 2 are pulled to the nearer end, so 5 becomes 2 and 0 becomes 1.
    box.setNumGlyphs(cbChecked, 5);
    EXPECT_EQ(box.numGlyphs(cbChecked), 2);
    box.setNumGlyphs(cbChecked, 0);
    EXPECT_EQ(box.numGlyphs(cbChecked), 1);
}

TEST(BitCheckBox, DisabledBoxShowsTheSecondCell)
{
    // Two square cells of 19 side by side: red for the enabled box, blue for the disabled one.
    QImage pic(38, 19, QImage::Format_RGB32);
    {
        QPainter p(&pic);
        p.fillRect(0, 0, 19, 19, Qt::red);
        p.fillRect(19, 0, 19, 19, Qt::blue);
        // The bottom left pixel names the see-through colour. It must differ from the red, or the
        // first cell would vanish with it.
        p.fillRect(0, 18, 1, 1, Qt::green);  // the see-through colour
    }
    TBitCheckBox box;
    box.resize(97, 19);
    box.setCheckedGlyph(pic);
    box.setChecked(true);
    EXPECT_EQ(box.numGlyphs(cbChecked), 2);
    // (9, 9) is the middle of the 19-pixel cell drawn at the left edge.
    EXPECT_EQ(box.grab().toImage().pixelColor(9, 9), QColor(Qt::red));
    box.setEnabled(false);
    EXPECT_EQ(box.grab().toImage().pixelColor(9, 9), QColor(Qt::blue));

    // Without a picture the drawn default comes back, with a single cell.
    box.setCheckedGlyph(QImage());
    EXPECT_EQ(box.numGlyphs(cbChecked), 1);
    EXPECT_EQ(box.glyph(cbChecked).size(), QSize(19, 14));
}

TEST(BitCheckBox, LeftJustifiedPutsTheGlyphAtTheRightEdge)
{
    QImage pic(19, 19, QImage::Format_RGB32);
    pic.fill(Qt::red);
    pic.setPixelColor(0, 18, Qt::green);  // the see-through colour
    TBitCheckBox box(QStringLiteral("x"));
    box.resize(97, 19);
    box.setUncheckedGlyph(pic);
    box.setColor(Qt::white);
    box.setAlignment(taLeftJustify);
    const QImage img = box.grab().toImage();
    // The glyph is 19 wide in a box of 97, so at the right edge it covers x from 78 to 96. 90
    // falls inside it and 5 far outside.
    EXPECT_EQ(img.pixelColor(90, 9), QColor(Qt::red));
    EXPECT_NE(img.pixelColor(5, 9), QColor(Qt::red));
}
