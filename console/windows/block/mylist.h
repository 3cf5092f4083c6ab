#pragma once

#include "console/windows/block/registertarget.h"

#include <QComboBox>
#include <QPalette>

#include <optional>

class QKeyEvent;
class QWheelEvent;

// A drop-down list of a block panel: the item the operator picks is sent at once as the
// register value and shows the pending palette until the panel's next refresh. The wheel
// changes it only while it has focus. The arrow and page keys open the list rather than
// writing every item they pass; Enter or a click there picks one. While the list is open, the
// server's item waits: it shows when the list closes without a pick (a pick drops it, since
// the server answers the new item).
class MyList : public QComboBox {
    Q_OBJECT

public:
    explicit MyList(QWidget *parent = nullptr);

    // The palette of the last refresh.
    void restoreNormalPalette();
    // Makes the server's item current, or holds it back while the list is open.
    void showItem(int index);

    RegisterTarget target;
    QPalette normalPalette;
    QPalette pendingPalette;

public slots:
    void slot_List(int ind);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool isOpen() const;
    void showWaiting();

    std::optional<int> waiting; // the server's newest item, held back while the list is open
};
