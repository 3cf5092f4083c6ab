#include "console/windows/common/focusframestyle.h"

#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QStyleOption>

namespace {

constexpr int FOCUS_FRAME_WIDTH = 2;

} // namespace

void drawFocusFrame(QPainter &painter, const QRect &rect, const QPalette &palette) {
    // A ring in the text colour with one in the base colour inside it shows on any face, the
    // grid's black scroll area and a highlighted item included.
    const auto ring = [&painter](const QRect &r, int width, const QColor &colour) {
        painter.setBrush(colour);
        painter.drawRect(r.left(), r.top(), r.width(), width);
        painter.drawRect(r.left(), r.bottom() - width + 1, r.width(), width);
        painter.drawRect(r.left(), r.top(), width, r.height());
        painter.drawRect(r.right() - width + 1, r.top(), width, r.height());
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    const QRect outer = rect.normalized();
    ring(outer, FOCUS_FRAME_WIDTH, palette.color(QPalette::Active, QPalette::WindowText));
    const int w = FOCUS_FRAME_WIDTH;
    ring(outer.adjusted(w, w, -w, -w), 1, palette.color(QPalette::Active, QPalette::Base));
    painter.restore();
}

FocusFrameStyle::FocusFrameStyle()
    : QProxyStyle(QStringLiteral("Fusion")) {}

void FocusFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                    QPainter *painter, const QWidget *widget) const {
    switch (element) {
    case PE_FrameFocusRect:
        // A push button under a style sheet asks for its focus inside its edge, over the text.
        drawFocusFrame(*painter,
                       qobject_cast<const QPushButton *>(widget) ? widget->rect() : option->rect,
                       option->palette);
        return;
    case PE_FrameLineEdit:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (option->state & State_HasFocus)
            drawFocusFrame(*painter, option->rect, option->palette);
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
}

void FocusFrameStyle::drawControl(ControlElement element, const QStyleOption *option,
                                  QPainter *painter, const QWidget *widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (!(option->state & State_HasFocus))
        return;
    // Fusion shows a push button's and a tab's focus by a tint alone, and a framed view's (a
    // help page, a scroll area) not at all. Along the button's edge, the frame leaves the small
    // panel buttons' text clear.
    if (element == CE_PushButton || element == CE_TabBarTabLabel || element == CE_ShapedFrame)
        drawFocusFrame(*painter, option->rect, option->palette);
}

void FocusFrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                         QPainter *painter, const QWidget *widget) const {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if ((control == CC_SpinBox || control == CC_ComboBox) && (option->state & State_HasFocus))
        drawFocusFrame(*painter, option->rect, option->palette);
}
