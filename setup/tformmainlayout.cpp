/*
 * Builds the main window's widgets at fixed pixel positions and stores the controls in the form's
 * public pointers, which stay null until LayOutFormMain runs. LayOutFormMain sizes the window and
 * a sunken frame and puts the folder button and path label on top. It then fills a left panel for
 * core_config.conf and a right panel for gui_config.conf. Small factory helpers give each kind of
 * control its shared look. Every widget is created with a parent, so Qt deletes it along with the
 * form.
 */
#include "setup/tformmainlayout.h"

#include "controls/framed/tkxbutton.h"
#include "controls/framed/tkxlabel.h"
#include "controls/framed/tkxlistbox.h"
#include "controls/framed/tkxnumericedit.h"
#include "setup/formmainstate.h"
#include "setup/textrules.h"
#include "setup/tformmain.h"

#include <QFrame>
#include <QLabel>

namespace {

// The one display format handed to every numeric edit, the IP octets included.
constexpr auto kDisplayFormat = ",0;(,0)";
// Largest value of an IPv4 octet; each octet edit checks its range against it.
constexpr int kOctetMax = 255;

QLabel *newLabel(const QString &text, QWidget *parent, const QRect &geometry,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    return label;
}

// A caption or header panel: raised, its text centred.
QLabel *newCaptionPanel(const QString &text, QWidget *parent, const QRect &geometry) {
    QLabel *panel = newLabel(text, parent, geometry, Qt::AlignCenter);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return panel;
}

QLabel *newHeader(const QString &text, QWidget *parent) {
    // The header spans the parent's whole width, so the parent's geometry must already be set;
    // newPanel sets it before returning.
    QLabel *header = newCaptionPanel(text, parent, QRect(0, 0, parent->width(), 41));
    QFont bold = header->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    header->setFont(bold);
    return header;
}

TKxButton *newButton(const QString &text, QWidget *parent, const QRect &geometry) {
    auto *button = new TKxButton(parent);
    button->setGeometry(geometry);
    button->SetCaption(text);
    button->SetHotTrack(true);
    return button;
}

QWidget *newPanel(QWidget *parent, const QRect &geometry) {
    auto *panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(geometry);
    return panel;
}

TKxListBox *newList(QWidget *parent, const QRect &geometry) {
    auto *list = new TKxListBox(parent);
    list->setGeometry(geometry);
    // Several rows can be highlighted at once, so Delete can remove more than one address.
    list->SetMultiSelect(true);
    list->SetItemHeight(14);
    list->SetBeepOnInvalidKey(false);
    list->SetFrameHotTrack(true);
    list->SetFrameVisible(true);
    // A right-click emits customContextMenuRequested instead of showing a default menu.
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    return list;
}

TKxNumericEdit *newEdit(QWidget *parent, const QRect &geometry, int value) {
    auto *edit = new TKxNumericEdit(parent);
    edit->setGeometry(geometry);
    edit->SetFrameHotTrack(true);
    edit->SetFrameVisible(true);
    edit->SetDisplayFormat(QString::fromLatin1(kDisplayFormat));
    // The value is set after the format, so it is shown in that format.
    edit->SetValueAsInteger(value);
    return edit;
}

void layOutLeftPanel(TFormMain &form, QWidget *panel) {
    newHeader(QStringLiteral("core_config.conf"), panel);
    newCaptionPanel(QStringLiteral("USER IP LIST"), panel, QRect(8, 48, 145, 33));
    newCaptionPanel(QStringLiteral("TORVALE IP LIST"), panel, QRect(168, 48, 145, 33));

    form.BtnCoreSave = newButton(QStringLiteral("Save"), panel, QRect(8, 88, 41, 25));
    form.BtnCoreSave->SetColor(clInfoBk);
    newLabel(QStringLiteral("Port:"), panel, QRect(69, 94, 25, 14), Qt::AlignRight);
    // The user port and the rack port start at the state's defaults, not at zero.
    form.EditCoreGuiPort = newEdit(panel, QRect(96, 90, 57, 22), FormMainState::kDefaultGuiPort);
    form.BtnRackFind = newButton(QStringLiteral("Find"), panel, QRect(168, 88, 41, 25));
    newLabel(QStringLiteral("Port:"), panel, QRect(229, 94, 25, 14), Qt::AlignRight);
    form.EditCoreRackPort = newEdit(panel, QRect(256, 90, 57, 22), FormMainState::kDefaultRackPort);

    form.LBCoreGui = newList(panel, QRect(8, 120, 145, 297));
    form.LBCoreRack = newList(panel, QRect(168, 120, 145, 297));
    form.BtnCoreGuiAdd = newButton(QStringLiteral("Add"), panel, QRect(18, 424, 41, 19));
    form.BtnCoreGuiDel = newButton(QStringLiteral("Delete"), panel, QRect(70, 424, 49, 19));
    form.BtnCoreRackAdd = newButton(QStringLiteral("Add"), panel, QRect(179, 424, 41, 19));
    form.BtnCoreRackDel = newButton(QStringLiteral("Delete"), panel, QRect(231, 424, 49, 19));
    form.BtnCoreRackMove = newButton(QStringLiteral(">>"), panel, QRect(287, 424, 26, 19));

    newCaptionPanel(QStringLiteral("SNMP SETTINGS"), panel, QRect(8, 464, 305, 33));
    // The rows hold references to the form's own members, so the loop below fills
    // form.EditSnmpHost, form.EditSnmpDest and their port pointers directly. For example, the
    // "Dest:" row at top 536 puts its caption at y 542.
    const struct {
        const char *caption;
        int top;
        std::array<TKxNumericEdit *, 4> &octets;
        TKxNumericEdit *&port;
    } rows[] = {{"Host:", 504, form.EditSnmpHost, form.EditSnmpHostPort},
                {"Dest:", 536, form.EditSnmpDest, form.EditSnmpDestPort}};
    // Octets are 34 pixels apart and 25 wide. This leaves a 9-pixel gap for each colon at left +
    // 29; for example, octet 0 spans 0 to 25, its colon starts at 29 and octet 1 starts at 34.
    constexpr int kOctetLefts[] = {0, 34, 68, 102};
    constexpr int kColonLefts[] = {29, 63, 97};
    // Both the host and the destination address start as 127.0.0.1.
    constexpr int kLoopback[] = {127, 0, 0, 1};
    for (const auto &row : rows) {
        newLabel(QString::fromLatin1(row.caption), panel, QRect(13, row.top + 6, 33, 14));
        auto *box = new QWidget(panel);
        box->setGeometry(48, row.top, 192, 27);
        for (int i = 0; i < 4; ++i) {
            TKxNumericEdit *octet = newEdit(box, QRect(kOctetLefts[i], 3, 25, 22), kLoopback[i]);
            // Three digits and a maximum of 255 keep each field to one octet; for example, 300
            // fits the length but fails the range check.
            octet->setMaxLength(3);
            octet->SetCheckRange(true);
            octet->SetMax(kOctetMax);
            row.octets[i] = octet;
        }
        for (int left : kColonLefts)
            newLabel(QStringLiteral(":"), box, QRect(left, 7, 5, 14));
        newLabel(QStringLiteral("/"), box, QRect(136, 7, 8, 14));
        // The port follows the "/" at x 136 and ends at 188, inside the 192-pixel box.
        row.port = newEdit(box, QRect(147, 3, 41, 22), kDefaultEndpointPort);
    }
    form.BtnSnmpCopy = newButton(QStringLiteral("Copy"), panel, QRect(250, 525, 41, 19));
}

void layOutRightPanel(TFormMain &form, QWidget *panel) {
    newHeader(QStringLiteral("gui_config.conf"), panel);
    newCaptionPanel(QStringLiteral("Allowed TORVALE IP"), panel, QRect(8, 48, 145, 33));
    form.BtnGuiSave = newButton(QStringLiteral("Save"), panel, QRect(8, 88, 41, 25));
    form.BtnGuiSave->SetColor(clInfoBk);
    newLabel(QStringLiteral("Port:"), panel, QRect(69, 94, 25, 14), Qt::AlignRight);
    form.EditGuiRackPort = newEdit(panel, QRect(96, 90, 57, 22), FormMainState::kDefaultGuiPort);
    // The gui port is shown but cannot be typed into; the button-face colours make that visible.
    form.EditGuiRackPort->SetReadOnly(true);
    form.EditGuiRackPort->SetColor(clBtnFace);
    form.EditGuiRackPort->SetReadOnlyColor(clBtnFace);
    form.LBGuiRack = newList(panel, QRect(8, 120, 145, 297));
    form.BtnGuiRackAdd = newButton(QStringLiteral("Add"), panel, QRect(18, 424, 41, 19));
    form.BtnGuiRackDel = newButton(QStringLiteral("Delete"), panel, QRect(70, 424, 49, 19));
}

} // namespace

void LayOutFormMain(TFormMain &form) {
    // The window cannot be resized, and the outer frame covers exactly the same 510 by 609 pixels.
    form.setFixedSize(510, 609);
    auto *outer = new QFrame(&form);
    outer->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    outer->setGeometry(0, 0, 510, 609);
    form.BtnPath = newButton(QStringLiteral("---"), outer, QRect(8, 10, 25, 14));
    form.LbPath = new TKxLabel(outer);
    form.LbPath->SetAutoSize(false);
    form.LbPath->setGeometry(40, 10, 449, 14);
    // A long folder keeps its root and last name, with "..." between.
    form.LbPath->SetCondenseCaption(ccWithinPath);
    // The left panel spans x 8 to 329 and the right panel x 337 to 500, leaving an 8-pixel gap
    // between them and 10 pixels before the window's right edge.
    layOutLeftPanel(form, newPanel(outer, QRect(8, 32, 321, 569)));
    layOutRightPanel(form, newPanel(outer, QRect(337, 32, 163, 457)));
}
