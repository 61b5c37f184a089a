/*
 * Draws the project list's status box through DrawStatusBox, with a fixed inactive caption and an
 * active caption chosen by whether search, sort, both or neither are on.
 */
#include "forms/tender/ProjectListStatus.h"

void DrawProjectsSearchSortBox(QPainter& painter, const StatusBoxPlace& place, const QBrush& face, bool search,
                               bool sort, const QFont* font)
{
    // With neither on, the active caption passed is an empty QString.
    DrawStatusBox(painter, place, face, QStringLiteral("Proj.Srch/Sort Inactive."),
                  search && sort ? QStringLiteral("Proj.Srch+Sort Active.")
                  : search       ? QStringLiteral("Projects Search Active.")
                  : sort         ? QStringLiteral("Projects Sort Active.")
                                 : QString(),
                  font);
}
