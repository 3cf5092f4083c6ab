#pragma once

#include <QProxyStyle>

class QPainter;
class QPalette;
class QRect;

// Fusion with a focus that shows at a glance: the control that has the keyboard focus (a
// button, a check or radio button, a tab, the current item of a list, tree or table, a text,
// number or list field, a framed view) is framed by a two-pixel line in the window text colour
// lined with the base colour, whether the focus came by keyboard or by mouse. Fusion alone tints a
// one-pixel outline, or shows nothing.
class FocusFrameStyle : public QProxyStyle {
    Q_OBJECT

public:
    FocusFrameStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
};

// The focus frame along the inside of rect.
void drawFocusFrame(QPainter &painter, const QRect &rect, const QPalette &palette);
