/*
 * Builds the Tab order of a container and moves the focus along it. ReadingOrderStops walks every
 * descendant widget and keeps each valid grid that sits inside no other grid as a single stop,
 * plus each other control that takes the focus by Tab and is neither inside a grid nor inside
 * another focus-taking control. It then puts the grids first, sorted by top and then left, and the
 * controls after them, grouped into rows by SortByRows. FocusNextInReadingOrder rebuilds that list
 * on every call, finds the stop that holds the current focus and steps one stop forward or back,
 * wrapping round at either end.
 */
#include "forms/framework/ReadingOrder.h"

#include "forms/framework/TableGrid.h"

#include <QApplication>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace {

// A widget with its rectangle mapped into the container, so every sort compares places in one
// coordinate system.
struct Stop
{
    QWidget* widget;
    QRect place; // in the container's coordinates
};

// isVisibleTo judges visibility relative to the container, so a form that is not yet shown still
// yields its stops; disabled controls yield none.
bool Shown(QWidget* widget, QWidget* container)
{
    return widget->isVisibleTo(container) && widget->isEnabled();
}

// The grid a widget belongs to, if any.
CTableGrid* GridOf(QWidget* widget, QWidget* container)
{
    // Starts at the widget itself and stops at the container, so a grid above the container is
    // never returned.
    for (QWidget* w = widget; w && w != container; w = w->parentWidget())
        if (auto* grid = qobject_cast<CTableGrid*>(w)) return grid;
    return nullptr;
}

QRect PlaceIn(QWidget* widget, QWidget* container)
{
    // The top-left corner is mapped into the container's coordinates; the size is the widget's
    // own.
    return QRect(widget->mapTo(container, QPoint(0, 0)), widget->size());
}

// Rows: a control belongs to the row of the first control above it whose
// height holds its middle.
void SortByRows(std::vector<Stop>& stops)
{
    // Sorting by top first lets each row start at its highest control. Example: A (top 10, height
    // 20, so bottom 29), B (top 14, height 20, middle 24) and C (top 40, middle 50) give rows 0, 0
    // and 1. The row's place stays that of its first control and is not widened by later ones.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Stop& a, const Stop& b) { return a.place.top() < b.place.top(); });
    std::vector<int> row(stops.size());
    int current = -1;
    QRect rowPlace;
    for (size_t i = 0; i < stops.size(); ++i) {
        const int middle = stops[i].place.center().y();
        if (current < 0 || middle > rowPlace.bottom()) {
            ++current;
            rowPlace = stops[i].place;
        }
        row[i] = current;
    }
    // The second sort works on indexes so it can use the row numbers; within a row it orders by
    // left, and being stable it keeps the top order where the lefts are equal.
    std::vector<size_t> order(stops.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (row[a] != row[b]) return row[a] < row[b];
        return stops[a].place.left() < stops[b].place.left();
    });
    std::vector<Stop> sorted;
    sorted.reserve(stops.size());
    for (size_t i : order)
        sorted.push_back(stops[i]);
    stops = std::move(sorted);
}

} // namespace

std::vector<QWidget*> ReadingOrderStops(QWidget* container)
{
    std::vector<Stop> grids;
    std::vector<Stop> controls;
    // findChildren is recursive, so nested controls are seen here and then filtered.
    for (QWidget* w : container->findChildren<QWidget*>()) {
        // Separate windows parented to the container, such as dialogs, are never stops.
        if (w->isWindow() || !Shown(w, container)) continue;
        if (auto* grid = qobject_cast<CTableGrid*>(w)) {
            // A grid nested in another grid adds nothing, and an invalid grid gives no stop;
            // either way its own children are not visited as controls.
            if (grid->IsValid() && !GridOf(grid->parentWidget(), container))
                grids.push_back({grid, PlaceIn(grid, container)});
            continue;
        }
        // Editors and other children of a grid belong to the grid's single stop.
        if (GridOf(w, container)) continue;
        // Only controls with the Tab bit of their focus policy qualify; scroll bars and controls
        // that hand their focus to a proxy are skipped.
        if (!(w->focusPolicy() & Qt::TabFocus) || qobject_cast<QScrollBar*>(w) || w->focusProxy()) continue;
        // A control inside another that takes the focus (an editor's
        // viewport) is no stop of its own.
        bool inner = false;
        // Any ancestor below the container that takes Tab focus makes this control an inner part
        // of it.
        for (QWidget* p = w->parentWidget(); p && p != container; p = p->parentWidget())
            if (p->focusPolicy() & Qt::TabFocus) inner = true;
        if (!inner) controls.push_back({w, PlaceIn(w, container)});
    }
    // Unlike the controls, grids are not grouped into rows: any difference in top decides before
    // left.
    std::stable_sort(grids.begin(), grids.end(), [](const Stop& a, const Stop& b) {
        return a.place.top() != b.place.top() ? a.place.top() < b.place.top()
                                              : a.place.left() < b.place.left();
    });
    SortByRows(controls);
    std::vector<QWidget*> stops;
    for (const Stop& s : grids)
        stops.push_back(s.widget);
    for (const Stop& s : controls)
        stops.push_back(s.widget);
    return stops;
}

bool FocusNextInReadingOrder(QWidget* container, bool next)
{
    // Rebuilt on each move so that controls shown, hidden, enabled or disabled since the last move
    // are counted as they are now.
    const std::vector<QWidget*> stops = ReadingOrderStops(container);
    if (stops.empty()) return false;
    QWidget* focus = QApplication::focusWidget();
    int at = -1;
    // Focus outside the container counts as none, and the move starts at the first stop (or the
    // last one when going back).
    if (focus && container->isAncestorOf(focus)) {
        QWidget* grid = GridOf(focus, container);
        QWidget* mine = grid ? grid : focus;
        // Matching by ancestor also finds a stop when the focus is on one of its children; where
        // several stops match, the last one wins.
        for (size_t i = 0; i < stops.size(); ++i)
            if (stops[i] == mine || stops[i]->isAncestorOf(mine)) at = int(i);
    }
    const int count = int(stops.size());
    // Example with 5 stops: at 4 going forward gives (4 + 1) % 5 = 0; at 0 going back gives (0 +
    // 4) % 5 = 4.
    const int to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    QWidget* target = stops[size_t(to)];
    // A grid takes the focus through FocusColumn(-1) rather than setFocus, so it focuses its
    // selected cell.
    if (auto* grid = qobject_cast<CTableGrid*>(target))
        grid->FocusColumn(-1);
    else
        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
