// CMainFrame: sending the active report by e-mail through the desktop's mail
// client. The recipient comes from the mail client's address book or from
// the Client table; the report goes as an attachment under its title.

#include "shell/MainFrame.h"

#include "app/core/CommandIds.h"
#include "forms/framework/RecordValues.h"
#include "forms/masterdata/ClientMailDlg.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Services.h"
#include "platform/ui/Strings.h"
#include "platform/ui/WaitCursor.h"
#include "reports/ReportDoc.h"
#include "reports/core/ReportMail.h"
#include "shell/TenderApp.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace {

// Used both to test whether mail can be sent and to send it.
const char* const MailProgram = "xdg-email";

// -1 until the first menu update decides it for the run.
int MailAvailable = -1;

// The attachments of the run: the mail client reads them after the mail
// command has returned, so they stay until the program ends.
QTemporaryDir* AttachmentFolder()
{
    // Kept for the whole run, and made again when missing or unusable.
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder || !folder->isValid()) folder = std::make_unique<QTemporaryDir>();
    // nullptr when no temporary folder can be made, which OnFileSendMail reports as a failed send.
    return folder->isValid() ? folder.get() : nullptr;
}

bool MailHandlerRegistered()
{
    std::string handler;
    // Asks xdg-mime, within 5 s, which program handles mailto links. Output of only blanks or line
    // ends, such as "\n", counts as no handler.
    if (RunProgram("xdg-mime", {"query", "default", "x-scheme-handler/mailto"}, 5000, &handler) != 0)
        return false;
    return handler.find_first_not_of(" \t\r\n") != std::string::npos;
}

} // namespace

// "Select e-mail Address": the mail client's address book, or a client.
class CMailSourceDlg : public CDialog
{
public:
    // Continue accepts (IDOK), meaning the address book; Client Select rejects, meaning the Client
    // table. OnFileSendMail branches on this result.
    explicit CMailSourceDlg(QWidget* parent) : CDialog(parent)
    {
        setObjectName(QStringLiteral("MailSourceDlg"));
        setWindowTitle(QStringLiteral("Select e-mail Address"));
        setFont(DialogFont());
        setFixedSize(DluX(205), DluY(68));
        auto* icon = new QLabel(this);
        icon->setPixmap(QPixmap(QStringLiteral(":/toolbar/icon310.png")));
        icon->setGeometry(DluRect(9, 15, 20, 20));
        auto* first = new QLabel(QStringLiteral("Press \"Continue\" to select from Address Book."), this);
        first->setGeometry(DluRect(41, 14, 160, 9));
        auto* second =
            new QLabel(QStringLiteral("Press \"Client Select\" to select from Client tables."), this);
        second->setGeometry(DluRect(41, 25, 160, 9));
        auto* proceed = new QPushButton(QStringLiteral("Continue"), this);
        proceed->setObjectName(QStringLiteral("IDOK"));
        proceed->setDefault(true);
        proceed->setGeometry(DluRect(50, 47, 50, 14));
        connect(proceed, &QPushButton::clicked, this, &QDialog::accept);
        auto* client = new QPushButton(QStringLiteral("Client Select"), this);
        client->setObjectName(QStringLiteral("IDCANCEL"));
        client->setGeometry(DluRect(104, 47, 50, 14));
        connect(client, &QPushButton::clicked, this, &QDialog::reject);
    }
};

bool CMainFrame::MailCanBeSent()
{
    // Decided once and cached until ForgetMailAvailability sets it back to -1.
    if (MailAvailable == -1)
        MailAvailable = IsProgramInstalled(MailProgram) && MailHandlerRegistered() ? 1 : 0;
    return MailAvailable == 1;
}

void CMainFrame::ForgetMailAvailability()
{
    MailAvailable = -1;
}

void CMainFrame::OnUpdateSendMail(CCmdUI* ui)
{
    if (!MailCanBeSent()) {
        // Not offered at all where no mail can be sent.
        if (QAction* action = CommandAction(ID_FILE_SEND_MAIL)) action->setVisible(false);
        ui->Enable(false);
        return;
    }
    // With mail available, the command is enabled only while some report document is open.
    ui->Enable(ReportToMail() != nullptr);
}

CReportDoc* CMainFrame::ReportToMail() const
{
    // Prefers the active document when it is a report; otherwise takes the first report of the
    // report template.
    CDocTemplate* reports = HasTheApp() ? TheApp().DocTemplates[TemplateIndex::Report] : nullptr;
    if (!reports) return nullptr;
    if (auto* active = dynamic_cast<CReportDoc*>(GetActiveDocument())) return active;
    for (CDocument* doc : reports->GetDocuments())
        if (auto* report = dynamic_cast<CReportDoc*>(doc)) return report;
    return nullptr;
}

void CMainFrame::OnFileSendMail()
{
    CReportDoc* report = ReportToMail();
    if (!report || !MailCanBeSent()) return;
    CTenderApp& app = TheApp();
    // These are references into app.MailSelection, so the recipient chosen here is remembered and
    // passed to the client dialog next time.
    auto& [address, name, contact] = app.MailSelection;

    CMailSourceDlg source(this);
    if (source.DoModal() == IDOK) {
        // Choosing the address book clears the remembered recipient.
        address.clear();
        name.clear();
        contact.clear();
    } else {
        LoadTableMap();
        const std::string clientTable = app.Tables[size_t(TableSlotOf(TableRole::Client))].Name;
        CClientMailDlg client(this, app.Database.get(), clientTable, address, name, contact);
        // A cancelled client choice ends the send and leaves MailSelection as it was.
        if (client.DoModal() != IDOK) {
            AfxMessageBox("Send Mail Operation cancelled !!.", MB_OK);
            return;
        }
        address = client.AddressText;
        name = client.NameText;
        contact = client.ContactText;
    }
    // An address that could carry a query reaches no command at all.
    if (!IsAcceptableMailAddress(address)) {
        AfxMessageBox(
            "Invalid e-mail address !!\nAn address may not hold blanks, control characters or any of "
            "? & % , ;\nSend Mail Operation cancelled !!.",
            MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    CWaitCursor wait;
    QTemporaryDir* folder = AttachmentFolder();
    if (!folder) {
        AfxMessageBox("Send Mail failed to send message.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // One folder per mail, so that an earlier mail's attachment stays as it was sent.
    static int sent = 0;
    // Folders are numbered 1, 2, 3 in the run's temporary folder; the third mail of a run is
    // attached from its folder "3".
    const QString mailFolder = folder->filePath(QString::number(++sent));
    QDir().mkpath(mailFolder);
    const std::string title = ReportAttachmentTitle(report->GetPathName(), GetTodayText(), GetNowTimeText());
    const QString attachment = mailFolder + QLatin1Char('/') + ToQ(title);
    // The file on disk is sent only when the report has a path, no unsaved changes, and the file
    // exists; otherwise the report is written out from memory.
    const bool saved =
        !report->GetPathName().empty() && !report->IsModified() && QFile::exists(ToQ(report->GetPathName()));
    if (saved) {
        if (!QFile::copy(ToQ(report->GetPathName()), attachment)) {
            AfxMessageBox("Send Mail failed to send message.", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    } else {
        const bool modified = report->IsModified();
        const std::string bytes = report->StoreReport();
        // The modified flag is put back as it was, so writing the attachment does not mark the
        // report as saved.
        report->SetModifiedFlag(modified);
        QFile file(attachment);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
            AfxMessageBox("Send Mail failed to send message.", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    const auto arguments = ReportMailArguments(ReportMailNote(name, contact), FromQ(attachment), address);
    // A refused argument list and a non-zero exit within the 30 s limit are reported alike.
    if (!arguments || RunProgram(MailProgram, *arguments, 30000) != 0)
        AfxMessageBox("Send Mail failed to send message.", MB_OK | MB_ICONEXCLAMATION);
}
