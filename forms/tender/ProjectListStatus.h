#pragma once
// The status box of a tender form's project list, which tells whether a
// search or a sort narrows or orders the projects shown.

#include "forms/framework/RecordValues.h"

class QFont;
class QPainter;

void DrawProjectsSearchSortBox(QPainter& painter, const StatusBoxPlace& place, const QBrush& face, bool search,
                               bool sort, const QFont* font);
