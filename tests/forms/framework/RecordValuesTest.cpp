#include "forms/framework/RecordValues.h"
#include "platform/dao/Dao.h"
#include "platform/ui/MessageBox.h"
#include "support/CommaDecimalLocale.h"
#include "support/TestDatabase.h"

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// A table with one column of each kind the display rules tell apart.
struct RecordValuesTest : ::testing::Test
{
    QTemporaryDir dir;
    CDaoDatabase db;

    void SetUp() override
    {
        db.Create(dir.filePath("values.mdb").toStdString());
        struct Column
        {
            const char* name;
            short type;
        } columns[] = {{"UnitCost", dbCurrency},      {"CostCode", dbText},     {"PriceDate", dbLong},
                       {"LastOrderDateTime", dbLong}, {"DeliveryDate", dbText}, {"Rate", dbDouble}};
        std::vector<TestField> fields;
        for (const auto& c : columns)
            fields.push_back({c.name, c.type, c.type == dbText ? 20 : 0});
        CreateTable(db, "Prices", fields);
    }

    void Add(const std::vector<const char*>& values)
    {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, "SELECT * FROM Prices");
        rs.AddNew();
        for (int i = 0; i < static_cast<int>(values.size()); ++i)
            if (values[i]) rs.SetFieldValue(i, COleVariant(values[i]));
        rs.Update();
        rs.Close();
    }
};

} // namespace

TEST_F(RecordValuesTest, DisplayTextOfEachKindOfField)
{
    Add({"1234.5", "C-1", "832564", "1198893035", "832564", "0.123456789"});
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM Prices");
    const std::string order = DetectDateOrder();
    EXPECT_EQ(GetFieldDisplayText(&rs, 0), "1234.50");
    EXPECT_EQ(GetFieldDisplayText(&rs, 1), "C-1");
    EXPECT_EQ(GetFieldDisplayText(&rs, 2), DateCodeToText("832564", FieldKind::Date, order));
    // A date-time keeps its time; a text column named like a date is shown as stored.
    EXPECT_EQ(GetFieldDisplayText(&rs, 3), DateCodeToText("1198893035", FieldKind::DateTime, order));
    EXPECT_EQ(GetFieldDisplayText(&rs, 4), "832564");
    // A plain number shows every digit it has, so that saving the text again keeps the value.
    EXPECT_EQ(GetFieldDisplayText(&rs, 5), "0.123456789");
    EXPECT_EQ(GetFieldDisplayText(&rs, -1), "");
    EXPECT_EQ(FormatCurrencyText(&rs, "7", 0), "7.00");
    EXPECT_EQ(FormatCurrencyText(&rs, "7", 1), "7");
}

TEST_F(RecordValuesTest, MoneyTextIsTheSameInEveryLocale)
{
    Add({"-1234.567", nullptr, nullptr, nullptr, nullptr, "2.5"});
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM Prices");
    CommaDecimalLocale locale;
    ASSERT_TRUE(locale.Active()) << CommaDecimalLocale::Missing;
    const QLocale saved;
    for (const char* name : {"de_DE", "en_US", "fr_CH"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        EXPECT_EQ(GetFieldDisplayText(&rs, 0), "-1234.57") << name;
        EXPECT_EQ(FormatAmount(1234.5), "1234.50") << name;
        EXPECT_EQ(GetFieldDisplayText(&rs, 1), "") << name; // NULL
        EXPECT_EQ(GetFieldDisplayText(&rs, 5), "2.5") << name;
    }
    QLocale::setDefault(saved);
}

TEST_F(RecordValuesTest, FieldsAreFoundByTheirWholeNameIgnoringCase)
{
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM Prices");
    EXPECT_EQ(FindFieldIndex(&rs, "unitcost"), 0);
    EXPECT_EQ(FindFieldIndex(&rs, "COSTCODE"), 1);
    EXPECT_EQ(FindFieldIndex(&rs, "Cost"), -1);
    EXPECT_EQ(FindFieldIndex(nullptr, "UnitCost"), -1);
}

TEST_F(RecordValuesTest, LastRecordPositionAndClosing)
{
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM Prices");
    EXPECT_EQ(GetLastRecordPosition(&rs), -1);
    rs.Close();
    for (const char* cost : {"1", "2", "3"})
        Add({cost, nullptr, nullptr, nullptr, nullptr, nullptr});
    rs.Open(dbOpenDynaset, "SELECT * FROM Prices");
    EXPECT_EQ(GetLastRecordPosition(&rs), 2);
    EXPECT_EQ(GetFieldDisplayText(&rs, 0), "3.00"); // left on the last record
    EXPECT_EQ(GetLastRecordPosition(nullptr), -1);
    CMessageBoxHook boxes;
    EXPECT_TRUE(CloseRecordset(&rs));
    EXPECT_FALSE(rs.IsOpen());
    EXPECT_TRUE(CloseRecordset(&rs));
    EXPECT_TRUE(CloseRecordset(nullptr));
    EXPECT_EQ(boxes.Count(), 0);
}

// The frame as it was stroked with a one-pixel pen, and as the helper draws
// it, for frames of labels, status boxes and the degenerate sizes a label of
// no width or height gives: the same pixels, the ends and the corners where
// the two colours meet included, and the painter's pen left as it was.
TEST(Draw3DFrame, PutsEveryPixelWhereAOnePixelPenPutIt)
{
    const auto stroked = [](QPainter& painter, int left, int top, int right, int bottom,
                            const QColor& topLeft, const QColor& bottomRight) {
        painter.setPen(QPen(topLeft, 1));
        painter.drawLine(left, bottom - 1, left, top);
        painter.drawLine(left, top, right, top);
        painter.setPen(QPen(bottomRight, 1));
        painter.drawLine(right - 1, top, right - 1, bottom - 1);
        painter.drawLine(right - 1, bottom - 1, left, bottom - 1);
    };
    struct Case
    {
        int left, top, right, bottom;
    } cases[] = {
        {0, 0, 80, 16},       {2, 3, 60, 200},     {10, 4, 128, 58}, {5, 5, 6, 6},   {5, 5, 5, 5},
        {7, 9, 3, 2},         {0, 0, 0, 0},        {-3, -2, 40, 30}, {1, 1, 119, 1}, {30, 0, 30, 150},
        {100, 100, 140, 250}, {150, 10, 159, 300}, {0, 0, 160, 320},
    };
    const QColor light(255, 255, 255), dark(0, 0, 0), grey(128, 128, 128);
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "," << c.right << "," << c.bottom);
            for (const auto& [topLeft, bottomRight] : {std::pair{light, dark}, std::pair{grey, light}}) {
                QImage was(160, 320, format), now(160, 320, format);
                was.fill(QColor(200, 30, 90));
                now.fill(QColor(200, 30, 90));
                {
                    QPainter painter(&was);
                    stroked(painter, c.left, c.top, c.right, c.bottom, topLeft, bottomRight);
                }
                {
                    QPainter painter(&now);
                    painter.setPen(QPen(Qt::blue, 3));
                    Draw3DFrame(painter, c.left, c.top, c.right, c.bottom, topLeft, bottomRight);
                    EXPECT_EQ(painter.pen().color(), QColor(Qt::blue));
                    EXPECT_EQ(painter.pen().width(), 3);
                }
                EXPECT_EQ(now, was);
            }
        }
    }
}

// A label's text as it was drawn at its baseline, and as the helper draws
// it, for the texts and fonts the forms show: the same pixels. A text with a
// line end stays on one line, as it always did.
TEST(DrawLabel, PutsTheTextWhereDrawingItAtItsBaselinePutIt)
{
    // The stock font, and faces of the sizes whose ascent rounds either way.
    std::vector<QFont> faces;
    for (int pixels = 9; pixels <= 16; ++pixels) {
        for (const char* family : {"Liberation Sans", "DejaVu Sans Mono"}) {
            QFont f(QString::fromLatin1(family));
            f.setPixelSize(pixels);
            f.setBold(pixels % 2 == 0);
            faces.push_back(f);
        }
    }
    std::vector<const QFont*> fonts{nullptr};
    for (const QFont& f : faces)
        fonts.push_back(&f);
    const char* texts[] = {"Search+Sort Inactive.",
                           "Proj.Srch/Sort Inactive.",
                           "O'Brien & Sons <b>Ltd</b>",
                           "Unit<Rand>-Cost",
                           "1234.50",
                           "Caf\u00e9 \u00fcber 45\u00b0",
                           "two\nlines",
                           " ",
                           ""};
    for (const QFont* font : fonts) {
        for (const char* t : texts) {
            const QString text = QString::fromUtf8(t);
            SCOPED_TRACE(text.toStdString() + " in " +
                         (font ? font->toString().toStdString() : "the stock font"));
            QImage was(260, 40, QImage::Format_RGB32), now(260, 40, QImage::Format_RGB32);
            was.fill(QColor(212, 208, 200));
            {
                QPainter painter(&was);
                painter.setBackgroundMode(Qt::TransparentMode);
                painter.setFont(font ? *font : StockVariableFont());
                painter.setPen(QColor(120, 0, 0));
                painter.drawText(7, 5 + QFontMetrics(painter.font()).ascent(), text);
            }
            for (int i = 0; i < 2; ++i) { // the second time from the laid-out text
                now.fill(QColor(212, 208, 200));
                QPainter painter(&now);
                DrawLabel(painter, 7, 5, text, font, QColor(120, 0, 0));
                painter.end();
                EXPECT_EQ(now, was);
            }
        }
    }
}
