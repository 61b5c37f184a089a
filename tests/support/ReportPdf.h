#pragma once
// A report printed onto paper as the tests see it: the report's text
// document printed to a PDF file with the default fonts and page setup, and
// read back with pdftotext. For the window tests only (Qt).

#include "reports/ReportPrinter.h"
#include "reports/core/PageSetup.h"

#include <QPrinter>
#include <QProcess>
#include <QStringList>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <string>

// layout: pdftotext keeps the columns where they stand on the page.
inline std::string PrintedReportText(const QTextDocument* text, const QString& pdfPath,
                                     const QString& title = QString(), bool layout = true)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    PageSetup setup;
    ReportPrintSource source;
    source.Text = text;
    source.FileName = title;
    source.Setup = &setup;
    source.HeaderFont = ReportPrinter::DefaultHeaderFont();
    source.BodyFont = ReportPrinter::DefaultBodyFont();
    ReportPrinter paper(source);
    EXPECT_EQ(paper.Print(printer), ReportPrinter::Status::Ready);
    QStringList arguments;
    if (layout) arguments << QStringLiteral("-layout");
    arguments << pdfPath << QStringLiteral("-");
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), arguments);
    EXPECT_TRUE(pdftotext.waitForFinished(30000));
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).toStdString();
}
