/*
 * Holds the label's settings and turns them into pixels in a const paint step, so painting does
 * not alter a setting. The text, font and alignment belong to QLabel; the rest of the look sits in
 * the private fields. Effect style and colour scheme are names for groups of those fields: setting
 * a name writes the fields, and changing a layer's depth, direction or colour by hand turns the
 * matching name to custom.
 */
#pragma once
// Effect label: a caption drawn as a stack of layers (shadow, highlight,
// face), each offset in one of eight directions, optionally rotated, with a
// face gradient and a button mode in which the label sinks while pressed.

#include "effect_geometry.h"

#include <QColor>
#include <QLabel>

class TLabelE : public QLabel
{
    Q_OBJECT
public:
    explicit TLabelE(QWidget *parent = nullptr);

    int depthHighlight() const { return m_depthHighlight; }
    void setDepthHighlight(int depth);
    int depthShadow() const { return m_depthShadow; }
    void setDepthShadow(int depth);
    TEffectDirection directionHighlight() const { return m_directionHighlight; }
    void setDirectionHighlight(TEffectDirection d);
    TEffectDirection directionShadow() const { return m_directionShadow; }
    void setDirectionShadow(TEffectDirection d);

    QColor colourHighlight() const { return m_colourHighlight; }
    void setColourHighlight(const QColor &c);
    QColor colourShadow() const { return m_colourShadow; }
    void setColourShadow(const QColor &c);
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor &c);

    TGraduateOption graduateFace() const { return m_graduateFace; }
    void setGraduateFace(TGraduateOption g);
    QColor graduateFrom() const { return m_graduateFrom; }
    void setGraduateFrom(const QColor &c);

    TEffectOption styleHighlight() const { return m_styleHighlight; }
    void setStyleHighlight(TEffectOption s);
    TEffectOption styleShadow() const { return m_styleShadow; }
    void setStyleShadow(TEffectOption s);

    TEffectStyle effectStyle() const { return m_effectStyle; }
    void setEffectStyle(TEffectStyle s);
    TColourScheme colourScheme() const { return m_colourScheme; }
    void setColourScheme(TColourScheme s);
    // The user's own row of colours (csCustom).
    SchemeColours customScheme() const { return m_custom; }

    bool asButton() const { return m_asButton; }
    void setAsButton(bool on);

    int angle() const { return m_angle; }
    void setAngle(int degrees);  // 0..360, counter-clockwise
    bool keepLettersVertical() const { return m_keepLettersVertical; }
    void setKeepLettersVertical(bool on);

    // Without transparency the background is filled with `color()`.
    bool transparent() const { return m_transparent; }
    void setTransparent(bool on);
    QColor color() const { return m_color; }
    void setColor(const QColor &c);

Q_SIGNALS:
    // Emitted on a left release inside the label, in button mode or not. Connecting it also makes
    // a plain label accept left presses, which otherwise go to QLabel.
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void changed();
    void paintCaption(QPainter &p) const;
    bool wantsClicks() const;

    // Both depths stay within 0..10, enforced by their setters.
    int m_depthHighlight = 1;
    int m_depthShadow = 1;
    TEffectDirection m_directionHighlight = edUpLeft;
    TEffectDirection m_directionShadow = edDownRight;
    QColor m_colourHighlight{Qt::white};
    QColor m_colourShadow{Qt::black};
    QColor m_fontColor{128, 128, 128};
    TGraduateOption m_graduateFace = goNone;
    QColor m_graduateFrom{128, 128, 128};
    TEffectOption m_styleHighlight = eoNormal;
    TEffectOption m_styleShadow = eoNormal;
    TEffectStyle m_effectStyle = esRaised;
    TColourScheme m_colourScheme = csWindows;
    // Filled in by the constructor and also written by the highlight and shadow setters.
    SchemeColours m_custom;
    bool m_asButton = false;
    int m_angle = 0;
    // Cosine and sine of m_angle and their squares, kept in step by setAngle; the initial values
    // are those of 0 degrees.
    double m_cos = 1, m_sin = 0, m_cos2 = 1, m_sin2 = 0;
    bool m_keepLettersVertical = false;
    bool m_transparent = true;
    QColor m_color;
    // Raised while setEffectStyle writes the fields, so the setters leave m_effectStyle alone.
    bool m_applyingPreset = false;
    // Raised by both setColourScheme and setEffectStyle, so that the colours they write keep
    // m_colourScheme as it is.
    bool m_applyingScheme = false;
    bool m_pressInside = false;
};
