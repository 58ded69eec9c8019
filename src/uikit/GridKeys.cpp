/*
 * Adds keyboard behaviour to item views. readOnly takes Tab out of the view's key navigation, and
 * openOnEnter runs one callback both from Return or Enter, through an event filter, and from a
 * double-click on a valid index.
 */
#include "uikit/GridKeys.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace mesalto::GridKeys {

namespace {

class EnterOpens : public QObject {
public:
    EnterOpens(QAbstractItemView* grid, std::function<void()> open)
        : QObject(grid)
        , m_grid(grid)
        , m_open(std::move(open)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_grid && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // The key is consumed only when a row is current; with no current index it passes on
            // as usual.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
                m_grid->currentIndex().isValid()) {
                m_open();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractItemView* m_grid;
    std::function<void()> m_open;
};

} // namespace

void readOnly(QAbstractItemView* grid) {
    grid->setTabKeyNavigation(false);
}

void openOnEnter(QAbstractItemView* grid, std::function<void()> open) {
    // The filter is parented to the grid, so it is deleted together with the grid.
    grid->installEventFilter(new EnterOpens(grid, open));
    QObject::connect(grid, &QAbstractItemView::doubleClicked, grid,
                     [open](const QModelIndex& index) {
                         if (index.isValid())
                             open();
                     });
}

} // namespace mesalto::GridKeys
