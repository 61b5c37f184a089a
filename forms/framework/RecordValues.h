#pragma once
// The value helpers on the database and window side: database values of a
// recordset as display text, field lookup, closing recordsets, and the two
// drawing helpers of the painted labels. The text rules are in core.

#include "app/core/ValueHelpers.h"
#include "forms/framework/core/DateCode.h"
#include "platform/dao/OleVariant.h"

#include <QBrush>
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>
#include <string>

class CDaoRecordset;
class COleVariant;
class QFont;
class QPainter;

DbValue ToDbValue(const COleVariant& value);
std::string VariantToText(const COleVariant& value);

// The date order of the user's regional settings, detected on each call so
// that a change of the settings is followed.
std::string DetectDateOrder();
std::string GetTodayText();
std::string GetNowTimeText();

// The first field whose source column name equals name, ignoring case; -1 none.
int FindFieldIndex(const CDaoRecordset* recordset, const std::string& name);
// partial: the first field whose upper-cased source column name contains name.
int FindFieldIndex(const CDaoRecordset* recordset, const std::string& name, bool partial);

// The display text of one field of the current record: "" for NULL or no
// current record, DateCode columns in the date order, Currency in the plain
// two-decimal form.
std::string GetFieldDisplayText(const CDaoRecordset* recordset, int fieldIndex);
std::string FormatCurrencyText(const CDaoRecordset* recordset, const std::string& text, int fieldIndex);

// TRUE for a missing or closed recordset; a database error is shown and gives FALSE.
bool CloseRecordset(CDaoRecordset* recordset);
// The same where nobody is to be told: a recordset being given up.
void CloseRecordsetQuietly(CDaoRecordset* recordset);
// -1 for a missing or empty recordset (and on a database error); otherwise
// the position of the last record, where the recordset is left.
int GetLastRecordPosition(CDaoRecordset* recordset);
// The bookmark of the current record; none off the records (and on a
// database error).
std::optional<COleVariant> CurrentRowKey(const CDaoRecordset* recordset);

// A one-pixel frame: top-left edges in the first colour, bottom-right in the second.
void Draw3DFrame(QPainter& painter, int left, int top, int right, int bottom, const QColor& topLeft,
                 const QColor& bottomRight);
// Text with its top-left corner at (x, y) on a transparent background, in
// the given font or the stock variable-pitch one.
void DrawLabel(QPainter& painter, int x, int y, const QString& text, const QFont* font, const QColor& colour);
const QFont& StockVariableFont();

// Where the parts of a search/sort status box lie: the face cleared first,
// the sunken frame (left, top, right, bottom as Draw3DFrame takes them), the
// green field of an active search or sort, and the text's top-left corner.
struct StatusBoxPlace
{
    QRect face;
    QRect frame;
    QRect lit;
    QPoint text;
};
// The box with the inactive text in grey, or, when active is not empty, the
// green field with the active text in white.
void DrawStatusBox(QPainter& painter, const StatusBoxPlace& place, const QBrush& face, const QString& inactive,
                   const QString& active, const QFont* font);
