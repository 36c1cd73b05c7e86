/*
 * Works out offsets, colours and outlines for layered and rotated text; nothing is painted here. A
 * direction becomes a one-pixel step that is multiplied by a depth, and the smallest and largest
 * of these offsets form a range. The other functions take such bounds as lo and hi: lo shifts the
 * copies and the difference widens the outlines. The functions share no changing state, so they
 * can be called in any order.
 */
#include "effect_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Ties go to the even neighbour, as in the arithmetic the layouts were drawn with.
int roundEven(double v)
{
    // Follows the current rounding mode, which is ties to even by default: 1.5 and 2.5 both give
    // 2.
    return static_cast<int>(std::nearbyint(v));
}

int truncInt(double v)
{
    // Cuts toward zero, so 2.7 gives 2 and -2.7 gives -2, and opposite offsets stay mirrored.
    return static_cast<int>(std::trunc(v));
}

const QColor kGray(128, 128, 128);
const QColor kSilver(192, 192, 192);
const QColor kOlive(128, 128, 0);
const QColor kNavy(0, 0, 128);
const QColor kTeal(0, 128, 128);

} // namespace

// The y axis points down, so up is -1. A diagonal moves one pixel on both axes: depth 3 gives 3
// across and 3 down, not 3 along the slant.
QPoint DirectionOffset(TEffectDirection direction)
{
    switch (direction) {
    case edNone: return {0, 0};
    case edUp: return {0, -1};
    case edUpRight: return {1, -1};
    case edRight: return {1, 0};
    case edDownRight: return {1, 1};
    case edDown: return {0, 1};
    case edDownLeft: return {-1, 1};
    case edLeft: return {-1, 0};
    case edUpLeft: return {-1, -1};
    }
    return {0, 0};
}

SchemeColours SchemeRow(TColourScheme scheme)
{
    switch (scheme) {
    case csCustom: return {Qt::white, Qt::black, kGray};
    case csText: return {Qt::white, kGray, Qt::black};
    case csWindows: return {Qt::white, Qt::black, kGray};
    case csEmbossed: return {Qt::white, Qt::black, kSilver};
    case csGold: return {Qt::yellow, Qt::black, kOlive};
    case csSteel: return {Qt::cyan, kNavy, kTeal};
    }
    // A value outside the enum gets the same row as csCustom.
    return {Qt::white, Qt::black, kGray};
}

EffectPreset PresetOf(TEffectStyle style)
{
    EffectPreset p;
    switch (style) {
    case esNone:
        p = {true, edNone, edNone, 0, 0, true, false};
        break;
    case esCustom:
        // The other fields keep the defaults of EffectPreset.
        p.clearsButton = true;
        break;
    case esRaised:
        p = {true, edUpLeft, edDownRight, 1, 1, false, false};
        break;
    case esSunken:
        p = {true, edDownRight, edUpLeft, 1, 1, false, false};
        break;
    case esShadow:
        p = {true, edNone, edDownRight, 0, 2, true, false};
        break;
    case esFlying:
        p = {true, edDownRight, edDownRight, 1, 5, true, true};
        break;
    }
    return p;
}

OffsetRange LayerOffsetRange(TEffectDirection directionHighlight, int depthHighlight,
                             TEffectDirection directionShadow, int depthShadow)
{
    const QPoint h = DirectionOffset(directionHighlight) * depthHighlight;
    const QPoint s = DirectionOffset(directionShadow) * depthShadow;
    // The 0 stands for the unshifted text, so the range includes it even when both layers go the
    // same way. Both axes share one range: up-left by 1 and down-right by 2 give -1 to 2.
    const int values[] = {0, h.x(), h.y(), s.x(), s.y()};
    return {*std::min_element(std::begin(values), std::end(values)),
            *std::max_element(std::begin(values), std::end(values))};
}

std::vector<LayerCopy> LayerCopies(const QColor &layerColour, int depth, TEffectDirection direction,
                                   TEffectOption style, const QColor &fontColour, int lo)
{
    QColor base = style == eoReal ? QColor(Qt::black) : layerColour;
    double step[3] = {0, 0, 0};
    // By default there is one copy, at full depth. Extruded and graduated layers deeper than 1 get
    // a copy for each step down to 1.
    int last = depth;
    if ((style == eoExtrude || style == eoGraduated) && depth > 1) {
        last = 1;
        if (style == eoGraduated) {
            // The depth test above keeps this divisor from being zero. With depth 3 and red going
            // from 0 to 100 the step is 50, so the copies get 0, 50 and 100, the nearest one
            // reaching the font colour.
            step[0] = double(fontColour.red() - layerColour.red()) / (depth - 1);
            step[1] = double(fontColour.green() - layerColour.green()) / (depth - 1);
            step[2] = double(fontColour.blue() - layerColour.blue()) / (depth - 1);
        }
    }
    const QPoint d = DirectionOffset(direction);
    std::vector<LayerCopy> copies;
    // The farthest copy comes first, so nearer ones cover it when they are drawn in this order.
    for (int k = depth; k >= last; --k) {
        const int n = depth - k;
        QColor c(std::clamp(base.red() + roundEven(n * step[0]), 0, 255),
                 std::clamp(base.green() + roundEven(n * step[1]), 0, 255),
                 std::clamp(base.blue() + roundEven(n * step[2]), 0, 255));
        // Subtracting lo moves the layer into the shared range: with lo = -1 and a step of (1, 1),
        // copy 2 lands at (3, 3).
        copies.push_back({k, c, QPoint(k * d.x() - lo, k * d.y() - lo)});
    }
    return copies;
}

// Returns f + 1 colours with both ends included: none for a negative f, and just the first colour
// for 0. Each is computed from the start, so rounding does not add up: 0 to 255 with f = 2 gives
// 0, 128, 255.
std::vector<QColor> GradientColours(const QColor &from, const QColor &to, int f)
{
    std::vector<QColor> colours;
    if (f < 0) return colours;
    double step[3] = {0, 0, 0};
    if (f > 0) {
        step[0] = double(to.red() - from.red()) / f;
        step[1] = double(to.green() - from.green()) / f;
        step[2] = double(to.blue() - from.blue()) / f;
    }
    colours.reserve(f + 1);
    for (int i = 0; i <= f; ++i)
        colours.emplace_back(std::clamp(from.red() + roundEven(i * step[0]), 0, 255),
                             std::clamp(from.green() + roundEven(i * step[1]), 0, 255),
                             std::clamp(from.blue() + roundEven(i * step[2]), 0, 255));
    return colours;
}

WholeTextPlacement WholeTextRotation(int u, int v, int c, double cosA, double sinA, int lo, int hi)
{
    WholeTextPlacement p;
    // Goes back from the centre by half the width along the text and half the height across it.
    // With u = 40, v = 10 and c = 50, angle 0 gives (30, 45) and 90 degrees gives (45, 70).
    p.origin = QPoint(c - truncInt(u / 2.0 * cosA) - truncInt(v / 2.0 * sinA),
                      c + truncInt(u / 2.0 * sinA) - truncInt(v / 2.0 * cosA));
    const int m = hi - lo + 4;
    const double a = (u + m) / 2.0;
    const double b = (v + m) / 2.0;
    const int cc = c + m / 2 + 2;
    const int ac = truncInt(a * cosA), as = truncInt(a * sinA), bc = truncInt(b * cosA), bs = truncInt(b * sinA);
    // At angle 0 the corners run top left, top right, bottom right, bottom left; the rotation
    // keeps that order.
    p.shape << QPoint(cc - ac - bs, cc + as - bc) << QPoint(cc + ac - bs, cc - as - bc)
            << QPoint(cc + ac + bs, cc + bc - as) << QPoint(cc + bs - ac, cc + as + bc);
    return p;
}

// Places unrotated characters along a slanted line. prefixWidths needs at least as many entries as
// charWidths; without characters the result stays at its defaults.
UprightPlacement UprightRotation(int angle, int textHeight, const std::vector<int> &prefixWidths,
                                 const std::vector<int> &charWidths, double cosA, double sinA, int lo, int hi)
{
    UprightPlacement p;
    const int n = int(charWidths.size());
    if (n == 0) return p;
    const double sin2 = sinA * sinA, cos2 = cosA * cosA;
    std::vector<int> s(n);
    // The squares add up to 1, so the spacing blends from text widths at 0 degrees to line heights
    // at 90. At 90 degrees and height 12 the third character is 24 along the line.
    for (int t = 1; t <= n; ++t) s[t - 1] = roundEven((t - 1) * textHeight * sin2 + prefixWidths[t - 1] * cos2);
    const int S = s[n - 1];
    // Moves the start so that the last character stays 10 pixels inside: at 180 degrees with S =
    // 50, x0 is 60 and the last one lands at 10.
    const int x0 = std::max(0, -roundEven(S * cosA)) + 10;
    const int y0 = std::max(0, roundEven(S * sinA)) + 10;
    p.start = QPoint(x0, y0);
    for (int t = 0; t < n; ++t) p.chars.emplace_back(x0 + roundEven(s[t] * cosA), y0 - roundEven(s[t] * sinA));

    const int m = hi - lo + 4;
    // A surrounds the first character and B the last, both widened for the layers.
    const QRect A(x0 - 2, y0 - 2, charWidths.front() + m, textHeight + m);
    const QRect B(x0 + roundEven(S * cosA) - 2, y0 - roundEven(S * sinA) - 2, charWidths.back() + m, textHeight + m);
    // Corners as the box edges, not QRect's inclusive right/bottom.
    auto tl = [](const QRect &r) { return r.topLeft(); };
    auto tr = [](const QRect &r) { return QPoint(r.x() + r.width(), r.y()); };
    auto bl = [](const QRect &r) { return QPoint(r.x(), r.y() + r.height()); };
    auto br = [](const QRect &r) { return QPoint(r.x() + r.width(), r.y() + r.height()); };
    // Brings the angle into 1 to 360: -90 becomes 270, and 0 becomes 360 and so falls in the last
    // branch.
    const int a = ((angle % 360) + 360) % 360 == 0 ? 360 : ((angle % 360) + 360) % 360;
    // The branches follow the quadrant in which B lies from A. Each outline joins six corners and
    // leaves out the two that face each other, here the top right of A and the bottom left of B.
    if (a <= 90)
        p.shape << tl(A) << tl(B) << tr(B) << br(B) << br(A) << bl(A);
    else if (a <= 180)
        p.shape << tr(A) << tr(B) << tl(B) << bl(B) << bl(A) << br(A);
    else if (a <= 270)
        p.shape << tl(A) << tl(B) << bl(B) << br(B) << br(A) << tr(A);
    else
        p.shape << tr(A) << tr(B) << br(B) << bl(B) << bl(A) << tl(A);
    return p;
}
