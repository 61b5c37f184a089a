#include "forms/framework/RecordValues.h"

#include "app/DaoErrorBox.h"
#include "forms/framework/core/FieldKind.h"
#include "platform/dao/Dao.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Services.h"
#include "platform/ui/Strings.h"

#include <QDate>
#include <QFont>
#include <QHash>
#include <QLocale>
#include <QPaintEngine>
#include <QPainter>
#include <QStaticText>

#include <algorithm>

DbValue ToDbValue(const COleVariant& value)
{
    DbValue v;
    v.type = value.vt;
    switch (value.vt) {
    case VT_I2:
        v.integer = value.iVal;
        break;
    case VT_I4:
        v.integer = value.lVal;
        break;
    case VT_R4:
        v.number = value.fltVal;
        break;
    case VT_R8:
        v.number = value.dblVal;
        break;
    case VT_CY:
        v.number = static_cast<double>(value.cyVal.int64) / 10000.0;
        break;
    case VT_DATE:
        v.number = value.date;
        break;
    case VT_BSTR:
        v.text = value.strVal;
        break;
    case VT_BOOL:
        v.integer = value.boolVal ? 1 : 0;
        break;
    case VT_UI1:
        v.integer = value.bVal;
        break;
    default:
        break;
    }
    return v;
}

std::string VariantToText(const COleVariant& value)
{
    return VariantToText(ToDbValue(value), [](int year, int month, int day) {
        return FromQ(QLocale::system().toString(QDate(year, month, day), QLocale::ShortFormat));
    });
}

std::string DetectDateOrder()
{
    return DetectDateOrder(GetRegionalFormats().shortDateSample);
}
std::string GetTodayText()
{
    return GetTodayText(DetectDateOrder(), CurrentLocalClock());
}
std::string GetNowTimeText()
{
    return GetNowTimeText(CurrentLocalClock());
}

namespace {

bool FieldInfoAt(const CDaoRecordset* recordset, int index, CDaoFieldInfo& info)
{
    try {
        recordset->GetFieldInfo(index, info);
        return true;
    } catch (const CDaoException&) {
        return false;
    }
}

std::string SourceName(const CDaoFieldInfo& info)
{
    return info.m_strSourceField.empty() ? info.m_strName : info.m_strSourceField;
}

} // namespace

int FindFieldIndex(const CDaoRecordset* recordset, const std::string& name)
{
    if (!recordset || !recordset->IsOpen()) return -1;
    const std::string wanted = UpperAscii(name);
    const int count = recordset->GetFieldCount();
    for (int i = 0; i < count; ++i) {
        CDaoFieldInfo info;
        if (FieldInfoAt(recordset, i, info) && UpperAscii(SourceName(info)) == wanted) return i;
    }
    return -1;
}

int FindFieldIndex(const CDaoRecordset* recordset, const std::string& name, bool partial)
{
    if (!partial) return FindFieldIndex(recordset, name);
    if (!recordset || !recordset->IsOpen()) return -1;
    const int count = recordset->GetFieldCount();
    for (int i = 0; i < count; ++i) {
        CDaoFieldInfo info;
        if (FieldInfoAt(recordset, i, info) && UpperAscii(SourceName(info)).find(name) != std::string::npos)
            return i;
    }
    return -1;
}

std::string FormatCurrencyText(const CDaoRecordset* recordset, const std::string& text, int fieldIndex)
{
    CDaoFieldInfo info;
    if (!recordset || fieldIndex < 0 || !FieldInfoAt(recordset, fieldIndex, info) ||
        info.m_nType != dbCurrency)
        return text;
    return FormatCurrencyText(text);
}

std::string GetFieldDisplayText(const CDaoRecordset* recordset, int fieldIndex)
{
    if (!recordset || fieldIndex < 0) return std::string();
    CDaoFieldInfo info;
    if (!FieldInfoAt(recordset, fieldIndex, info)) return std::string();
    std::string text;
    try {
        if (!recordset->IsBOF() && !recordset->IsEOF())
            text = VariantToText(recordset->GetFieldValue(fieldIndex));
    } catch (const CDaoException&) {
        text.clear();
    }
    if (text == "NULL") text.clear();
    // Only Long columns hold date codes; a date-time keeps its time.
    const FieldKind kind = FieldKindOf(SourceName(info));
    if (!text.empty() && HoldsDateCode(kind, info.m_nType == dbLong))
        text = DateCodeToText(text, kind, DetectDateOrder());
    return FormatCurrencyText(recordset, text, fieldIndex);
}

bool CloseRecordset(CDaoRecordset* recordset)
{
    if (!recordset || !recordset->IsOpen()) return true;
    try {
        recordset->Close();
        return true;
    } catch (const CDaoException& e) {
        DaoErrorBox(e, MB_OK);
        return false;
    }
}

void CloseRecordsetQuietly(CDaoRecordset* recordset)
{
    if (!recordset || !recordset->IsOpen()) return;
    try {
        recordset->Close();
    } catch (const CDaoException&) {
    }
}

int GetLastRecordPosition(CDaoRecordset* recordset)
{
    if (!recordset || !recordset->IsOpen()) return -1;
    try {
        if (recordset->IsBOF()) return -1;
        recordset->MoveLast();
        return static_cast<int>(recordset->GetAbsolutePosition());
    } catch (const CDaoException&) {
        return -1;
    }
}

std::optional<COleVariant> CurrentRowKey(const CDaoRecordset* recordset)
{
    if (!recordset || !recordset->IsOpen()) return std::nullopt;
    try {
        if (recordset->IsBOF() || recordset->IsEOF()) return std::nullopt;
        return recordset->GetBookmark();
    } catch (const CDaoException&) {
        return std::nullopt;
    }
}

namespace {

// An axis-aligned line one pixel wide, both ends included as the raster
// engine draws a one-pixel pen's line, filled instead of stroked: an opaque
// fill is one memory fill on the painting thread, where a stroked line of a
// hundred pixels or more down is split over the engine's thread pool and
// costs far more in hand-offs than in pixels.
void FillLine(QPainter& painter, int x1, int y1, int x2, int y2, const QColor& colour)
{
    painter.fillRect(
        QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))),
        colour);
}

} // namespace

// The edges go on in the order they always did, so that where two meet the
// later colour stays; the top edge reaches one pixel past the right one.
void Draw3DFrame(QPainter& painter, int left, int top, int right, int bottom, const QColor& topLeft,
                 const QColor& bottomRight)
{
    FillLine(painter, left, bottom - 1, left, top, topLeft);
    FillLine(painter, left, top, right, top, topLeft);
    FillLine(painter, right - 1, top, right - 1, bottom - 1, bottomRight);
    FillLine(painter, right - 1, bottom - 1, left, bottom - 1, bottomRight);
}

const QFont& StockVariableFont()
{
    // The system's variable-pitch dialog font of 8 points: a 13-pixel cell,
    // which is an 11-pixel em; at 13 pixels the painted texts overrun the
    // boxes their layouts give them.
    static const QFont font = [] {
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPixelSize(11);
        return f;
    }();
    return font;
}

void DrawStatusBox(QPainter& painter, const StatusBoxPlace& place, const QBrush& face, const QString& inactive,
                   const QString& active, const QFont* font)
{
    painter.fillRect(place.face, face);
    Draw3DFrame(painter, place.frame.left(), place.frame.top(), place.frame.right(), place.frame.bottom(),
                QColor(128, 128, 128), QColor(255, 255, 255));
    if (active.isEmpty()) {
        DrawLabel(painter, place.text.x(), place.text.y(), inactive, font, QColor(128, 128, 128));
        return;
    }
    painter.fillRect(place.lit, QColor(0, 120, 0));
    DrawLabel(painter, place.text.x(), place.text.y(), active, font, QColor(255, 255, 255));
}

namespace {

// The texts the labels show are laid out once: a form paints the same few
// dozen captions and hints at every repaint, and shaping them again is most
// of the cost. A laid-out text follows a font change by itself; the key
// only keeps the texts of different fonts apart.
const QStaticText& LaidOut(const QString& text, const QFont* font)
{
    static QHash<QPair<const QFont*, QString>, QStaticText> texts;
    if (texts.size() > 4096) texts.clear();
    auto found = texts.find(qMakePair(font, text));
    if (found == texts.end()) {
        QStaticText laidOut(text);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.setPerformanceHint(QStaticText::ModerateCaching);
        found = texts.insert(qMakePair(font, text), laidOut);
    }
    return *found;
}

} // namespace

void DrawLabel(QPainter& painter, int x, int y, const QString& text, const QFont* font, const QColor& colour)
{
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setFont(font ? *font : StockVariableFont());
    painter.setPen(colour);
    // A laid-out text breaks at line ends where a drawn one does not; other
    // engines than the screen's (printing) get the text drawn as before.
    const bool oneLine = !text.contains(QLatin1Char('\n')) && !text.contains(QChar::LineSeparator) &&
                         !text.contains(QChar::ParagraphSeparator);
    if (oneLine && painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster) {
        painter.drawStaticText(x, y, LaidOut(text, font));
    } else {
        const QFontMetrics metrics(painter.font());
        painter.drawText(x, y + metrics.ascent(), text);
    }
    painter.restore();
}
