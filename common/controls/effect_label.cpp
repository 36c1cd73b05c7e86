/*
 * Paints a caption as shadow, highlight and face, and turns mouse events into a pressed look and
 * clicks. Setters store a value, drop repeats and ask for a repaint where the change shows.
 * Presets and colour schemes go through the same setters, with flags raised so that their own
 * writes do not turn the preset or scheme back to custom. A paint event derives the placement from
 * the stored values and draws from the bottom layer up. In button mode the mouse handlers change
 * the look by switching the effect style between raised and sunken.
 */
#include "effect_label.h"

#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxCaption = 255;

} // namespace

TLabelE::TLabelE(QWidget *parent)
    : QLabel(parent)
{
    m_custom = SchemeRow(csCustom);
    // Written directly, not through the setter, which could mark the scheme csCustom. The shadow
    // comes from the csWindows row because that is the scheme the label starts with.
    m_colourShadow = SchemeRow(csWindows).shadow;
    m_color = palette().color(QPalette::Window);
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSize(20);
    setFont(f);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    resize(142, 33);
}

// update() only queues a paint, so the several setter calls of one preset or scheme merge into one
// repaint.
void TLabelE::changed()
{
    update();
}

void TLabelE::setDepthHighlight(int depth)
{
    // Clamping comes before the comparison: with a stored depth of 10, a call with 15 becomes 10
    // and returns, leaving the preset's name in place.
    depth = std::clamp(depth, 0, 10);
    if (depth == m_depthHighlight) return;
    m_depthHighlight = depth;
    // A depth set by hand no longer matches the preset, so its name gives way to esCustom;
    // setEffectStyle raises the flag to keep the name it is setting.
    if (!m_applyingPreset) m_effectStyle = esCustom;
    changed();
}

void TLabelE::setDepthShadow(int depth)
{
    depth = std::clamp(depth, 0, 10);
    if (depth == m_depthShadow) return;
    m_depthShadow = depth;
    if (!m_applyingPreset) m_effectStyle = esCustom;
    changed();
}

void TLabelE::setDirectionHighlight(TEffectDirection d)
{
    if (d == m_directionHighlight) return;
    m_directionHighlight = d;
    if (!m_applyingPreset) m_effectStyle = esCustom;
    changed();
}

void TLabelE::setDirectionShadow(TEffectDirection d)
{
    if (d == m_directionShadow) return;
    m_directionShadow = d;
    if (!m_applyingPreset) m_effectStyle = esCustom;
    changed();
}

void TLabelE::setColourHighlight(const QColor &c)
{
    if (c == m_colourHighlight) return;
    m_colourHighlight = c;
    m_custom.highlight = c;
    if (!m_applyingScheme) m_colourScheme = csCustom;
    changed();
}

void TLabelE::setColourShadow(const QColor &c)
{
    if (c == m_colourShadow) return;
    m_colourShadow = c;
    m_custom.shadow = c;
    if (!m_applyingScheme) m_colourScheme = csCustom;
    changed();
}

void TLabelE::setFontColor(const QColor &c)
{
    if (c == m_fontColor) return;
    m_fontColor = c;
    changed();
}

void TLabelE::setGraduateFace(TGraduateOption g)
{
    if (g == m_graduateFace) return;
    m_graduateFace = g;
    changed();
}

void TLabelE::setGraduateFrom(const QColor &c)
{
    if (c == m_graduateFrom) return;
    m_graduateFrom = c;
    // The start colour shows only in a gradient; otherwise it is stored for later without a
    // repaint.
    if (m_graduateFace != goNone) changed();
}

void TLabelE::setStyleHighlight(TEffectOption s)
{
    if (s == m_styleHighlight) return;
    m_styleHighlight = s;
    changed();
}

void TLabelE::setStyleShadow(TEffectOption s)
{
    if (s == m_styleShadow) return;
    m_styleShadow = s;
    changed();
}

void TLabelE::setColourScheme(TColourScheme s)
{
    if (s == m_colourScheme) return;
    m_colourScheme = s;
    const bool wasApplying = m_applyingScheme;
    m_applyingScheme = true;
    // Copied by value before the setters run, because the colour setters write into m_custom.
    const SchemeColours row = s == csCustom ? m_custom : SchemeRow(s);
    setColourHighlight(row.highlight);
    setFontColor(row.font);
    setColourShadow(row.shadow);
    if (s != csCustom) m_custom = row;
    m_applyingScheme = wasApplying;
    changed();
}

void TLabelE::setEffectStyle(TEffectStyle s)
{
    if (s == m_effectStyle) return;
    const bool wasPreset = m_applyingPreset, wasScheme = m_applyingScheme;
    // Both flags go up: the layer setters would otherwise reset m_effectStyle to esCustom, and the
    // colour setter m_colourScheme to csCustom.
    m_applyingPreset = m_applyingScheme = true;
    m_effectStyle = s;
    const SchemeColours row = m_colourScheme == csCustom ? m_custom : SchemeRow(m_colourScheme);
    // Goes back to the scheme's highlight first: the preceding preset may have put the shadow
    // colour there.
    setColourHighlight(row.highlight);
    const EffectPreset p = PresetOf(s);
    if (p.setsLayers) {
        setDirectionHighlight(p.directionHighlight);
        setDirectionShadow(p.directionShadow);
        setDepthHighlight(p.depthHighlight);
        setDepthShadow(p.depthShadow);
    }
    if (p.highlightFromShadow) setColourHighlight(row.shadow);
    if (p.clearsButton) m_asButton = false;
    m_applyingPreset = wasPreset;
    m_applyingScheme = wasScheme;
    changed();
}

void TLabelE::setAsButton(bool on)
{
    if (on == m_asButton) return;
    m_asButton = on;
    if (on) setEffectStyle(esRaised);
}

void TLabelE::setAngle(int degrees)
{
    // 0 and 360 stay distinct: 360 points the same way but is painted by the rotated branch,
    // without word wrap.
    degrees = std::clamp(degrees, 0, 360);
    if (degrees == m_angle) return;
    m_angle = degrees;
    const double rad = degrees * M_PI / 180.0;
    m_cos = std::cos(rad);
    m_sin = std::sin(rad);
    m_cos2 = m_cos * m_cos;
    m_sin2 = m_sin * m_sin;
    // A rotated caption is placed by computed coordinates, so horizontal alignment is forced to
    // the left; the vertical part is kept.
    if (degrees != 0) setAlignment((alignment() & Qt::AlignVertical_Mask) | Qt::AlignLeft);
    changed();
}

void TLabelE::setKeepLettersVertical(bool on)
{
    if (on == m_keepLettersVertical) return;
    m_keepLettersVertical = on;
    if (m_angle != 0) changed();
}

void TLabelE::setTransparent(bool on)
{
    if (on == m_transparent) return;
    m_transparent = on;
    changed();
}

void TLabelE::setColor(const QColor &c)
{
    if (c == m_color) return;
    m_color = c;
    changed();
}

void TLabelE::paintCaption(QPainter &p) const
{
    const QString caption = text().left(kMaxCaption);
    const QFontMetrics fm(font());
    const OffsetRange range = LayerOffsetRange(m_directionHighlight, m_depthHighlight, m_directionShadow, m_depthShadow);
    // The most negative layer offset, subtracted from every copy so that none starts above or left
    // of the origin when unrotated. With the initial one-pixel up-left highlight and down-right
    // shadow lo is -1, and highlight, face and shadow land at 0, 1 and 2.
    const int lo = range.lo;

    const bool rotated = m_angle != 0;
    const bool upright = rotated && m_keepLettersVertical;
    WholeTextPlacement whole;
    UprightPlacement up;
    QPolygon shape;
    if (rotated && !upright) {
        whole = WholeTextRotation(fm.horizontalAdvance(caption), fm.height(),
                                  fm.horizontalAdvance(caption + QStringLiteral("   ")) / 2, m_cos, m_sin, lo, range.hi);
        shape = whole.shape;
    } else if (upright) {
        // prefix starts with 0 and ends one longer than widths: for two characters 10 and 9 wide,
        // without kerning, it is 0, 10, 19.
        std::vector<int> prefix{0}, widths;
        for (int i = 0; i < caption.size(); ++i) {
            widths.push_back(fm.horizontalAdvance(caption.at(i)));
            prefix.push_back(fm.horizontalAdvance(caption.left(i + 1)));
        }
        up = UprightRotation(m_angle, fm.height(), prefix, widths, m_cos, m_sin, lo, range.hi);
        shape = up.shape;
    }

    const int flags = int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs;
    auto drawCopy = [&](QPainter &dp, const QPoint &off, const QColor &colour) {
        dp.setPen(colour);
        if (!rotated) {
            dp.drawText(rect().translated(off), flags, caption);
        } else if (!upright) {
            dp.save();
            dp.translate(whole.origin + off);
            // QPainter turns clockwise for positive angles, the label counter-clockwise, hence the
            // minus. The translation comes first so that the text turns about its own origin.
            dp.rotate(-m_angle);
            dp.drawText(QPoint(0, fm.ascent()), caption);
            dp.restore();
        } else {
            for (int i = 0; i < caption.size(); ++i)
                dp.drawText(up.chars[i] + off + QPoint(0, fm.ascent()), QString(caption.at(i)));
        }
    };
    auto freshLayer = [&] {
        QImage img(size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        return img;
    };

    p.setFont(font());
    p.setRenderHint(QPainter::Antialiasing);
    // The background must be down before the layers, since eoReal layers blend with what is
    // already painted.
    if (!m_transparent) {
        if (rotated) {
            p.setPen(Qt::NoPen);
            p.setBrush(m_color);
            p.drawPolygon(shape);
        } else {
            p.fillRect(rect(), m_color);
        }
    }

    auto drawLayer = [&](const QColor &colour, int depth, TEffectDirection dir, TEffectOption style, bool darken) {
        const auto copies = LayerCopies(colour, depth, dir, style, m_fontColor, lo);
        if (style != eoReal) {
            for (const LayerCopy &c : copies) drawCopy(p, c.offset, c.colour);
            return;
        }
        // The copies mark the pixels once; under the mark, what lies below is
        // halved (multiplied by one half) or moved halfway to white (screened
        // with one half).
        QImage mask = freshLayer();
        {
            QPainter mp(&mask);
            mp.setFont(font());
            mp.setRenderHint(QPainter::Antialiasing);
            for (const LayerCopy &c : copies) drawCopy(mp, c.offset, Qt::black);
            // SourceIn recolours the marks to mid-grey but keeps their alpha, so antialiased edges
            // change the pixels below only in part.
            mp.setCompositionMode(QPainter::CompositionMode_SourceIn);
            mp.fillRect(mask.rect(), QColor(128, 128, 128));
        }
        p.save();
        // On an opaque channel value of 200, multiplying by 128/255 gives about 100, and screening
        // gives about 228.
        p.setCompositionMode(darken ? QPainter::CompositionMode_Multiply : QPainter::CompositionMode_Screen);
        p.drawImage(0, 0, mask);
        p.restore();
    };
    // Painting order is stacking order: the highlight lies over the shadow where they overlap, and
    // the face over both.
    drawLayer(m_colourShadow, m_depthShadow, m_directionShadow, m_styleShadow, true);
    drawLayer(m_colourHighlight, m_depthHighlight, m_directionHighlight, m_styleHighlight, false);

    const QPoint faceOffset(-lo, -lo);
    if (m_graduateFace == goNone) {
        drawCopy(p, faceOffset, m_fontColor);
        return;
    }

    // The face's pixels take the stripe colour of their row (vertical) or
    // column (horizontal); pixels outside the span stay unpainted.
    QImage face = freshLayer();
    {
        QPainter fp(&face);
        fp.setFont(font());
        fp.setRenderHint(QPainter::Antialiasing);
        drawCopy(fp, faceOffset, Qt::black);
        int start, f;
        if (!rotated) {
            start = -lo;
            // f is the last stripe's index, not the count: a text height of 30 gives 29 and so 30
            // stripes.
            f = (m_graduateFace == goVertical ? fm.height() : fm.horizontalAdvance(caption)) - 1;
        } else {
            const QRect box = shape.boundingRect();
            start = m_graduateFace == goVertical ? box.top() : box.left();
            f = (m_graduateFace == goVertical ? box.height() : box.width()) - 1;
        }
        QImage stripes = freshLayer();
        {
            QPainter sp(&stripes);
            const auto colours = GradientColours(m_graduateFrom, m_fontColor, f);
            for (int i = 0; i < int(colours.size()); ++i) {
                const QRect stripe = m_graduateFace == goVertical ? QRect(0, start + i, width(), 1)
                                                                  : QRect(start + i, 0, 1, height());
                sp.fillRect(stripe, colours[i]);
            }
        }
        // The black face serves just as a stencil: its alpha stays and the stripes supply the
        // colour.
        fp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        fp.drawImage(0, 0, stripes);
    }
    p.drawImage(0, 0, face);
}

void TLabelE::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintCaption(p);
}

bool TLabelE::wantsClicks() const
{
    static const QMetaMethod clickedSignal = QMetaMethod::fromSignal(&TLabelE::clicked);
    return isSignalConnected(clickedSignal);
}

void TLabelE::mousePressEvent(QMouseEvent *event)
{
    if (m_asButton) {
        if (event->button() == Qt::LeftButton && isEnabled() && m_effectStyle != esSunken) setEffectStyle(esSunken);
        event->accept();
        return;
    }
    if (wantsClicks() && event->button() == Qt::LeftButton) {
        // Accepting the press makes this widget the mouse grabber, so the release that emits
        // clicked arrives here.
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void TLabelE::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_asButton) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    if (event->buttons() == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        // A drag off the pressed button raises it and a return sinks it again; the repeats in
        // between end at setEffectStyle's equality check.
        const bool outside = pos.x() < 0 || pos.x() > width() || pos.y() < 0 || pos.y() > height();
        setEffectStyle(outside ? esRaised : esSunken);
    }
    event->accept();
}

void TLabelE::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const bool inside = pos.x() >= 0 && pos.x() <= width() && pos.y() >= 0 && pos.y() <= height();
    if (m_asButton) {
        if (inside) setEffectStyle(esRaised);
        event->accept();
    } else if (!wantsClicks()) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    // The test above accepts x equal to width(), while rect() ends one pixel earlier: released at
    // x 142 on a 142-wide label, the button rises without a click. The signal comes last, so its
    // slots find the button already raised.
    if (event->button() == Qt::LeftButton && inside && rect().contains(pos)) Q_EMIT clicked();
}
