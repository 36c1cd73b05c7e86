#pragma once
// Arithmetic of the effect label: layer offsets and colours, presets, colour
// schemes, face gradients and the placement of rotated captions. Kept free of
// widgets so the rules can be checked directly.

#include <QColor>
#include <QPoint>
#include <QPolygon>

#include <vector>

enum TEffectDirection { edNone, edUp, edUpRight, edRight, edDownRight, edDown, edDownLeft, edLeft, edUpLeft };
enum TEffectOption { eoNormal, eoReal, eoExtrude, eoGraduated };
enum TEffectStyle { esNone, esCustom, esRaised, esSunken, esShadow, esFlying };
enum TColourScheme { csCustom, csText, csWindows, csEmbossed, csGold, csSteel };
enum TGraduateOption { goNone, goVertical, goHorizontal };

// One pixel step of a direction.
QPoint DirectionOffset(TEffectDirection direction);

// The colours of a scheme: highlight, shadow, font.
struct SchemeColours {
    QColor highlight;
    QColor shadow;
    QColor font;
};
// The fixed row of a scheme; csCustom gives its colours at creation.
SchemeColours SchemeRow(TColourScheme scheme);

// Directions and depths a preset sets; esCustom sets none of them.
struct EffectPreset {
    bool setsLayers = false;
    TEffectDirection directionHighlight = edNone;
    TEffectDirection directionShadow = edNone;
    int depthHighlight = 0;
    int depthShadow = 0;
    bool clearsButton = false;          // AsButton becomes false
    bool highlightFromShadow = false;   // highlight takes the scheme's shadow colour
};
EffectPreset PresetOf(TEffectStyle style);

// Smallest and largest of 0 and the layers' pixel offsets in x and y.
struct OffsetRange {
    int lo = 0;
    int hi = 0;
};
OffsetRange LayerOffsetRange(TEffectDirection directionHighlight, int depthHighlight,
                             TEffectDirection directionShadow, int depthShadow);

// One copy of the caption drawn for a layer.
struct LayerCopy {
    int k = 0;          // depth of the copy
    QColor colour;
    QPoint offset;      // already shifted by -lo
};
// The copies of one layer, deepest first. An eoReal layer's colour is black:
// the copies only mark the pixels that the layer darkens or lightens.
std::vector<LayerCopy> LayerCopies(const QColor &layerColour, int depth, TEffectDirection direction,
                                   TEffectOption style, const QColor &fontColour, int lo);

// The colour of each of the f + 1 stripes of a face gradient.
std::vector<QColor> GradientColours(const QColor &from, const QColor &to, int f);

// Whole-text rotation: where the face's copy starts (before layer offsets and
// -lo) and the background quadrilateral. u, v: text width and height; c: half
// the width of the caption followed by three blanks.
struct WholeTextPlacement {
    QPoint origin;
    QPolygon shape;
};
WholeTextPlacement WholeTextRotation(int u, int v, int c, double cosA, double sinA, int lo, int hi);

// Upright letters along a rotated line. `prefixWidths[t]` is the text width of
// the first t characters (t = 0..n), `charWidths[t]` the width of character
// t + 1, H the text height, angle in degrees 1..360.
struct UprightPlacement {
    QPoint start;               // x0, y0
    std::vector<QPoint> chars;  // top-left of each character's face copy, before -lo
    QPolygon shape;
};
UprightPlacement UprightRotation(int angle, int textHeight, const std::vector<int> &prefixWidths,
                                 const std::vector<int> &charWidths, double cosA, double sinA, int lo, int hi);
