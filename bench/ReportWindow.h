#pragma once
// A report window of its own for the report benchmarks: a frame, the report
// template and the print target, shown as a user sees them.

#include "app/core/CurrencyFormat.h"
#include "reports/ReportDoc.h"
#include "reports/ReportTarget.h"
#include "reports/ReportView.h"

#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIFrameWnd.h"

#include <QCoreApplication>

#include <memory>

struct ReportWindow
{
    std::unique_ptr<CMDIFrameWnd> frame = std::make_unique<CMDIFrameWnd>();
    std::unique_ptr<CDocTemplate> reports =
        MakeDocTemplate<CReportDoc, CMDIChildWnd, CReportView>(ReportTemplateId);
    std::unique_ptr<CReportTarget> target = std::make_unique<CReportTarget>(reports.get());

    ReportWindow()
    {
        frame->resize(1200, 800);
        frame->show();
        target->Currency = CurrencyFormat::UnitedStates();
    }
    ~ReportWindow() { Close(); }
    void Close()
    {
        reports->CloseAllDocuments();
        QCoreApplication::processEvents();
    }
    CReportView* View() const
    {
        if (reports->GetDocumentCount() == 0) return nullptr;
        return dynamic_cast<CReportView*>(reports->GetDocuments().back()->GetFirstView());
    }
};
