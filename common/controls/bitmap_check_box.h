#pragma once
// A check box drawn with pictures, with an optional third, grayed state.
// Each state's picture may hold a second cell, the look of a disabled box.

#include <QImage>
#include <QWidget>

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
enum TLeftRight { taLeftJustify, taRightJustify };

// The state a click leads to.
TCheckBoxState NextCheckState(TCheckBoxState state, bool allowGrayed);
// Cells in a picture of w × h pixels when w is a whole multiple of h, clamped
// to 1..2; `current` otherwise.
int GlyphCellCount(int w, int h, int current);
// The default pictures, drawn for this program (19 × 14 pixels).
QImage DefaultCheckGlyph(TCheckBoxState state);

class TBitCheckBox : public QWidget
{
    Q_OBJECT
public:
    explicit TBitCheckBox(QWidget *parent = nullptr);
    explicit TBitCheckBox(const QString &caption, QWidget *parent = nullptr);

    TCheckBoxState state() const { return m_state; }
    void setState(TCheckBoxState s);
    bool checked() const { return m_state == cbChecked; }
    void setChecked(bool on);
    bool allowGrayed() const { return m_allowGrayed; }
    void setAllowGrayed(bool on) { m_allowGrayed = on; }
    TLeftRight alignment() const { return m_alignment; }
    void setAlignment(TLeftRight a);
    QString caption() const { return m_caption; }
    void setCaption(const QString &text);
    QColor color() const;
    void setColor(const QColor &c);
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor &c);
    bool ctl3D() const { return m_ctl3D; }
    void setCtl3D(bool on);

    // A null picture restores the default one (one cell).
    QImage glyph(TCheckBoxState s) const { return m_glyph[s]; }
    void setGlyph(TCheckBoxState s, const QImage &picture);
    int numGlyphs(TCheckBoxState s) const { return m_cells[s]; }
    void setNumGlyphs(TCheckBoxState s, int cells);

    void setCheckedGlyph(const QImage &p) { setGlyph(cbChecked, p); }
    void setGrayedGlyph(const QImage &p) { setGlyph(cbGrayed, p); }
    void setUncheckedGlyph(const QImage &p) { setGlyph(cbUnchecked, p); }

    // Advances the state as a click does, without the click signal.
    virtual void Toggle();
    // A click: the state advances, `clicked` fires and the box takes the focus.
    void Click();

    QSize sizeHint() const override { return {97, 17}; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateShortcut();

    TCheckBoxState m_state = cbUnchecked;
    bool m_allowGrayed = false;
    TLeftRight m_alignment = taRightJustify;
    QString m_caption;
    QColor m_color;  // invalid: the parent's background
    QColor m_fontColor{Qt::black};
    bool m_ctl3D = true;
    QImage m_glyph[3];
    int m_cells[3] = {1, 1, 1};
    int m_shortcutId = 0;
    bool m_pressed = false;
};
