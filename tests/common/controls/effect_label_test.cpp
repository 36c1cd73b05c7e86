// The effect label: presets and colour schemes, the layer arithmetic, the
// face gradient, rotation and the button mode.
#include "effect_label.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

const QColor kOlive(128, 128, 0);
const QColor kNavy(0, 0, 128);

// `button` is the one that changed and `buttons` those held after the event, so a drag passes
// NoButton with LeftButton held and a release passes LeftButton with none held. The event is
// delivered synchronously: the label's state can be checked on the next line.
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// The smallest rectangle holding every pixel that differs from `background`.
QRect inkBox(const QImage &img, const QColor &background)
{
    // Starts as a null rectangle, which a union ignores, so the first differing pixel alone sets
    // the box. An image with no such pixel gives back the null box, and callers test that with
    // isEmpty().
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) != background) box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(EffectLabel, ConstructionDefaults)
{
    TLabelE l;
    EXPECT_EQ(l.size(), QSize(142, 33));
    EXPECT_EQ(l.effectStyle(), esRaised);
    EXPECT_EQ(l.colourScheme(), csWindows);
    EXPECT_EQ(l.fontColor(), QColor(128, 128, 128));
    EXPECT_EQ(l.colourShadow(), QColor(Qt::black));
    EXPECT_EQ(l.colourHighlight(), QColor(Qt::white));
    EXPECT_TRUE(l.transparent());
    EXPECT_EQ(l.font().pointSize(), 20);
    EXPECT_EQ(l.depthHighlight(), 1);
    EXPECT_EQ(l.depthShadow(), 1);
}

TEST(EffectLabel, LayerSettingLeavesThePresetAndChoosingItAgainRestoresIt)
{
    TLabelE l;
    // One depth off the preset's value is enough to turn the style to esCustom; the highlight
    // layer is not touched here.
    l.setDepthShadow(3);
    EXPECT_EQ(l.effectStyle(), esCustom);
    l.setEffectStyle(esRaised);
    EXPECT_EQ(l.effectStyle(), esRaised);
    EXPECT_EQ(l.depthHighlight(), 1);
    EXPECT_EQ(l.depthShadow(), 1);
    EXPECT_EQ(l.directionHighlight(), edUpLeft);
    EXPECT_EQ(l.directionShadow(), edDownRight);

    // A direction counts as a layer setting just as a depth does. The raised preset has the
    // highlight at edUpLeft, so edDown no longer matches it.
    l.setDirectionHighlight(edDown);
    EXPECT_EQ(l.effectStyle(), esCustom);
    l.setDepthShadow(42);  // out of range: kept to 0..10
    EXPECT_EQ(l.depthShadow(), 10);
}

// Each row starts from a fresh label, so no preset inherits the layers of the one before it.
TEST(EffectLabel, PresetsSetLayersAndButtonMode)
{
    const struct {
        TEffectStyle style;
        TEffectDirection dh, ds;
        int depthH, depthS;
        // Whether button mode, switched on before the preset, is still on after it. Of the four
        // presets here the sunken one keeps it, being a look the button itself takes while
        // pressed; the others turn it off.
        bool buttonAfter;
    } cases[] = {
        {esNone, edNone, edNone, 0, 0, false},
        {esSunken, edDownRight, edUpLeft, 1, 1, true},
        {esShadow, edNone, edDownRight, 0, 2, false},
        {esFlying, edDownRight, edDownRight, 1, 5, false},
    };
    for (const auto &c : cases) {
        TLabelE l;
        // Must come before the preset: the `false` rows would prove nothing on a label that was
        // never a button.
        l.setAsButton(true);
        l.setEffectStyle(c.style);
        EXPECT_EQ(l.directionHighlight(), c.dh) << c.style;
        EXPECT_EQ(l.directionShadow(), c.ds) << c.style;
        EXPECT_EQ(l.depthHighlight(), c.depthH) << c.style;
        EXPECT_EQ(l.depthShadow(), c.depthS) << c.style;
        EXPECT_EQ(l.asButton(), c.buttonAfter) << c.style;
        EXPECT_EQ(l.effectStyle(), c.style);
    }
}

TEST(EffectLabel, ColourSettingMovesTheSchemeToTheUsersRow)
{
    TLabelE l;
    l.setColourScheme(csGold);
    EXPECT_EQ(l.colourHighlight(), QColor(Qt::yellow));
    EXPECT_EQ(l.fontColor(), kOlive);
    EXPECT_EQ(l.colourShadow(), QColor(Qt::black));

    // Changing one colour copies the scheme on show into the user's row and replaces that colour
    // there: gold's yellow and olive stay, and its black shadow becomes red.
    l.setColourShadow(Qt::red);
    EXPECT_EQ(l.colourScheme(), csCustom);
    const SchemeColours row = l.customScheme();
    EXPECT_EQ(row.highlight, QColor(Qt::yellow));
    EXPECT_EQ(row.shadow, QColor(Qt::red));
    EXPECT_EQ(row.font, kOlive);

    // Back to the user's row after another scheme: it holds that scheme's colours.
    l.setColourScheme(csSteel);
    l.setColourScheme(csCustom);
    EXPECT_EQ(l.colourHighlight(), QColor(Qt::cyan));
    // Navy and not the red set above: an edit to the user's row does not outlive the choice of
    // another scheme.
    EXPECT_EQ(l.colourShadow(), kNavy);
}

TEST(EffectLabel, FlyingDrawsTheHighlightInTheSchemesShadowColour)
{
    const struct {
        // The three schemes have different shadow colours, black, navy and gray, so a highlight
        // fixed to one colour would fail in two of the rows.
        TColourScheme scheme;
        QColor highlight;
    } cases[] = {{csWindows, Qt::black}, {csSteel, kNavy}, {csText, QColor(128, 128, 128)}};
    for (const auto &c : cases) {
        TLabelE l;
        l.setColourScheme(c.scheme);
        l.setEffectStyle(esFlying);
        EXPECT_EQ(l.colourHighlight(), c.highlight) << c.scheme;
        // The highlight now differs from the scheme's own row, yet the scheme does not move to
        // csCustom as it does when a colour is set by hand.
        EXPECT_EQ(l.colourScheme(), c.scheme) << "a preset keeps the scheme";
        // Another preset brings the scheme's highlight back.
        l.setEffectStyle(esRaised);
        EXPECT_EQ(l.colourHighlight(), SchemeRow(c.scheme).highlight);
    }
}

TEST(EffectLabel, RotatedLabelIsLeftJustified)
{
    TLabelE l;
    l.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l.setAngle(45);
    // Masked to the horizontal part, since the alignment also carries the vertical flag set above.
    EXPECT_EQ(l.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // Too large an angle is cut to the limit and not wrapped round: 400 gives 360, not 40.
    l.setAngle(400);
    EXPECT_EQ(l.angle(), 360);
}

// One range serves both x and y. Up-right by 3 moves a copy by (3, -3) and left by 2 by (-2, 0),
// so the range is -3 to 3. The face sits at offset 0, which is why two layers that both go
// down-right, by 1 and by 5, give 0 to 5 and not 1 to 5.
TEST(EffectGeometry, OffsetRangeCoversBothLayersAndZero)
{
    const struct {
        TEffectDirection dh;
        int depthH;
        TEffectDirection ds;
        int depthS;
        int lo, hi;
    } cases[] = {
        {edUpLeft, 1, edDownRight, 1, -1, 1},
        {edDownRight, 1, edDownRight, 5, 0, 5},
        {edNone, 0, edNone, 0, 0, 0},
        {edUpRight, 3, edLeft, 2, -3, 3},
    };
    for (const auto &c : cases) {
        const OffsetRange r = LayerOffsetRange(c.dh, c.depthH, c.ds, c.depthS);
        EXPECT_EQ(r.lo, c.lo);
        EXPECT_EQ(r.hi, c.hi);
    }
}

// The last argument is the low end of the offset range. It is subtracted from each offset, so that
// copies going up or left still land at coordinates of zero or more.
TEST(EffectGeometry, LayerCopiesByStyle)
{
    const QColor gray(128, 128, 128);
    // Graduated: from the layer colour at the deepest copy to the font colour next to the face.
    auto g = LayerCopies(Qt::black, 5, edDownRight, eoGraduated, gray, 0);
    ASSERT_EQ(g.size(), 5u);
    // Five copies make four steps from 0 to 128, hence 32 a step.
    const int expected[] = {0, 32, 64, 96, 128};
    for (int i = 0; i < 5; ++i) {
        // The deepest copy comes first: k runs from 5 down to 1, and with a low end of 0 the
        // offset is k in both directions.
        EXPECT_EQ(g[i].k, 5 - i);
        EXPECT_EQ(g[i].colour, QColor(expected[i], expected[i], expected[i]));
        EXPECT_EQ(g[i].offset, QPoint(5 - i, 5 - i));
    }
    // Extruded: every copy in the layer colour.
    auto e = LayerCopies(Qt::red, 3, edUp, eoExtrude, gray, -3);
    ASSERT_EQ(e.size(), 3u);
    // Three up is (0, -3); less the low end of -3 on both axes that is (3, 0). The nearest copy,
    // one up, comes to (3, 2).
    EXPECT_EQ(e.front().offset, QPoint(3, 0));
    EXPECT_EQ(e.back().offset, QPoint(3, 2));
    for (const auto &c : e) EXPECT_EQ(c.colour, QColor(Qt::red));
    // Normal: one copy at the full depth; depth 0 lies under the face.
    auto n = LayerCopies(Qt::white, 3, edUpLeft, eoNormal, gray, -3);
    ASSERT_EQ(n.size(), 1u);
    // (-3, -3) less the low end of -3 is the origin.
    EXPECT_EQ(n[0].offset, QPoint(0, 0));
    auto z = LayerCopies(Qt::white, 0, edUpLeft, eoGraduated, gray, -1);
    // Depth 0 still gives one copy, not an empty list. Its offset is zero, so only the shift by
    // the low end of -1 remains: (1, 1), the place of the face.
    ASSERT_EQ(z.size(), 1u);
    EXPECT_EQ(z[0].offset, QPoint(1, 1));
    // Real: the copies only mark pixels.
    EXPECT_EQ(LayerCopies(Qt::white, 2, edDown, eoReal, gray, 0)[0].colour, QColor(Qt::black));
}

// The third argument is the index of the last colour and not a count: 0 gives one colour, 2 gives
// three, and a negative one gives an empty list.
TEST(EffectGeometry, GradientRunsFromTheStartToTheFontColour)
{
    // A one-pixel span shows the start colour alone.
    const auto one = GradientColours(Qt::red, Qt::blue, 0);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], QColor(Qt::red));

    const auto three = GradientColours(Qt::black, Qt::white, 2);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[1], QColor(128, 128, 128));  // 127.5 goes to the even neighbour
    EXPECT_EQ(three[2], QColor(Qt::white));
    EXPECT_TRUE(GradientColours(Qt::black, Qt::white, -1).empty());
}

TEST(EffectGeometry, RotationPlacement)
{
    // Angle 0 through the rotation path: the text is centred on (c, c).
    const WholeTextPlacement w = WholeTextRotation(40, 10, 30, 1.0, 0.0, 0, 0);
    // A text 40 wide and 10 high centred on (30, 30) starts at 30 - 20 = 10 and 30 - 5 = 25.
    EXPECT_EQ(w.origin, QPoint(10, 25));
    EXPECT_EQ(w.shape.size(), 4);

    // Upright letters at 90 degrees climb straight up, one text height apart.
    const UprightPlacement u = UprightRotation(90, 10, {0, 8, 16, 24}, {8, 8, 8}, 0.0, 1.0, 0, 0);
    EXPECT_EQ(u.start, QPoint(10, 30));
    ASSERT_EQ(u.chars.size(), 3u);
    // The letters are 8 wide and the text 10 high; at 90 degrees the step from 30 to 20 to 10
    // follows the height and not the widths.
    EXPECT_EQ(u.chars[0], QPoint(10, 30));
    EXPECT_EQ(u.chars[1], QPoint(10, 20));
    EXPECT_EQ(u.chars[2], QPoint(10, 10));
    EXPECT_EQ(u.shape.size(), 6);
    // The outline lies 2 px outside the letters: the first one at (10, 30) gives (8, 28), and the
    // last at (10, 10) gives (8, 8).
    EXPECT_EQ(u.shape.at(0), QPoint(8, 28));   // A.TL
    EXPECT_EQ(u.shape.at(1), QPoint(8, 8));    // B.TL
}

TEST(EffectLabel, RealShadowDarkensWhatLiesBelow)
{
    QWidget parent;
    parent.resize(200, 60);
    // Without this the parent would not fill itself with the palette colour set below, and the
    // shadow would have no known colour to darken.
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(200, 100, 50));
    parent.setPalette(pal);
    auto *l = new TLabelE(&parent);
    l->setGeometry(0, 0, 200, 60);
    // Solid blocks give a shadow with fully covered pixels, whose colour can be compared exactly;
    // thin strokes might leave only blended edges.
    l->setText(QStringLiteral("■■"));
    l->setEffectStyle(esShadow);
    l->setStyleShadow(eoReal);
    l->setFontColor(Qt::blue);
    // The parent is grabbed and not the label, so that the background under the transparent label
    // is in the picture. Halving (200, 100, 50) gives the (100, 50, 25) counted below.
    const QImage img = parent.grab().toImage();
    int halved = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == QColor(100, 50, 25)) ++halved;
    EXPECT_GT(halved, 0) << "the shadow halves the parent's pixels";
    // The far corner lies away from the text and keeps the parent's colour: the shadow does not
    // darken the whole label.
    EXPECT_EQ(img.pixelColor(199, 59), QColor(200, 100, 50));
}

TEST(EffectLabel, RotationTurnsTheCaption)
{
    // Draws the same word on a square, which leaves it equal room lying and standing, and returns
    // the box of its ink. The style without layers keeps shadow and highlight from widening that
    // box.
    auto box = [](int angle, bool upright) {
        QWidget parent;
        parent.resize(220, 220);
        parent.setAutoFillBackground(true);
        QPalette pal = parent.palette();
        pal.setColor(QPalette::Window, Qt::white);
        parent.setPalette(pal);
        auto *l = new TLabelE(&parent);
        l->setGeometry(0, 0, 220, 220);
        l->setText(QStringLiteral("WIDE"));
        l->setEffectStyle(esNone);
        l->setAngle(angle);
        l->setKeepLettersVertical(upright);
        return inkBox(parent.grab().toImage(), Qt::white);
    };
    const QRect flat = box(0, false), turned = box(90, false), upright = box(90, true);
    ASSERT_FALSE(flat.isEmpty());
    EXPECT_GT(flat.width(), flat.height());
    EXPECT_GT(turned.height(), turned.width());
    EXPECT_GT(upright.height(), upright.width());
}

TEST(EffectLabel, FaceGradientRecoloursOnlyTheFace)
{
    QWidget parent;
    parent.resize(200, 60);
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, Qt::white);
    parent.setPalette(pal);
    auto *l = new TLabelE(&parent);
    l->setGeometry(0, 0, 200, 60);
    // Three blocks and not two: the centre of the ink then falls inside the middle block, where
    // two would put it in the gap between them.
    l->setText(QStringLiteral("■■■"));
    l->setEffectStyle(esNone);
    l->setFontColor(Qt::blue);
    l->setGraduateFrom(Qt::red);
    l->setGraduateFace(goVertical);
    const QImage img = parent.grab().toImage();
    const QRect ink = inkBox(img, Qt::white);
    ASSERT_FALSE(ink.isEmpty());
    // Reddish towards the top of the face, bluish towards its bottom.
    const QColor top = img.pixelColor(ink.center().x(), ink.top() + 1);
    // One pixel inside the ink, as the outermost row may be blended with the white background,
    // which has as much red as blue.
    const QColor bottom = img.pixelColor(ink.center().x(), ink.bottom() - 1);
    EXPECT_GT(top.red(), top.blue());
    EXPECT_GT(bottom.blue(), bottom.red());
}

TEST(EffectLabel, ButtonSinksWhilePressedAndRisesOutside)
{
    TLabelE l;
    l.setAsButton(true);
    EXPECT_EQ(l.effectStyle(), esRaised);
    int clicks = 0;
    QObject::connect(&l, &TLabelE::clicked, [&] { ++clicks; });

    // Pressed, dragged outside, released there: raised, no click.
    sendMouse(&l, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(l.effectStyle(), esSunken);
    sendMouse(&l, QEvent::MouseMove, {300, 10}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(l.effectStyle(), esRaised);
    sendMouse(&l, QEvent::MouseButtonRelease, {300, 10}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(l.effectStyle(), esRaised);
    EXPECT_EQ(clicks, 0);

    // Dragged back in it sinks again; released inside it rises and clicks.
    sendMouse(&l, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(&l, QEvent::MouseMove, {300, 10}, Qt::NoButton, Qt::LeftButton);
    sendMouse(&l, QEvent::MouseMove, {20, 10}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(l.effectStyle(), esSunken);
    sendMouse(&l, QEvent::MouseButtonRelease, {20, 10}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(l.effectStyle(), esRaised);
    EXPECT_EQ(clicks, 1);

    // A disabled button does not sink.
    l.setEnabled(false);
    sendMouse(&l, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(l.effectStyle(), esRaised);
}
