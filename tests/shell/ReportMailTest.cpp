// Sending a report by e-mail from the running program, with recording
// stand-ins for the desktop's mail command on the PATH.
#include "RunningProgram.h"

#include "app/core/CommandIds.h"
#include "forms/framework/TableGrid.h"
#include "forms/masterdata/ClientMailDlg.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MessageBox.h"
#include "reports/ReportDoc.h"
#include "shell/IniProfileStore.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Writes a shell script with the sh interpreter line put in front, then lets only the owner read,
// write and run it, so that a PATH lookup finds it as a command.
void WriteScript(const QString& path, const std::string& body)
{
    // The temporary stream is flushed and closed at the end of this statement, before the
    // permissions change on the next line.
    std::ofstream(path.toStdString()) << "#!/bin/sh\n" << body;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A PATH holding the stand-ins first: xdg-email writes its arguments, one
// per NUL, and exits with the code in its folder's "exit" file.
struct MailStandIns
{
    QTemporaryDir bin;
    // Read when the object is built, before the constructor body replaces PATH, so the destructor
    // can put back the caller's value.
    QByteArray savedPath = qgetenv("PATH");

    // withMailCommand decides whether an xdg-email script exists at all. handlerRegistered decides
    // whether xdg-mime prints a desktop entry or nothing. This lets the two ways of lacking mail
    // support be tested separately.
    explicit MailStandIns(bool withMailCommand, bool handlerRegistered = true)
    {
        WriteScript(bin.filePath("xdg-mime"), handlerRegistered ? "echo mail-client.desktop\n" : "exit 0\n");
        if (withMailCommand)
            WriteScript(bin.filePath("xdg-email"),
                        "printf '%s\\0' \"$@\" > \"$(dirname \"$0\")/args\"\n"
                        "exit $(cat \"$(dirname \"$0\")/exit\" 2>/dev/null || echo 0)\n");
        qputenv("PATH", bin.path().toLocal8Bit() + ":/usr/bin:/bin");
        CMainFrame::ForgetMailAvailability();
    }
    ~MailStandIns()
    {
        qputenv("PATH", savedPath);
        CMainFrame::ForgetMailAvailability();
    }
    // The redirect in the script creates "args" even when there are no arguments, so its presence
    // means xdg-email started at least once since the file was last removed.
    bool Ran() const { return QFile::exists(bin.filePath("args")); }
    std::vector<std::string> Arguments() const
    {
        std::ifstream in(bin.filePath("args").toStdString(), std::ios::binary);
        std::vector<std::string> args;
        std::string arg;
        // Splits the file at each NUL. The NUL after the last argument ends the last read, and the
        // next read fails, so no empty element is added: "a\0b\0" gives {"a", "b"}.
        while (std::getline(in, arg, '\0'))
            args.push_back(arg);
        return args;
    }
    // Every later xdg-email run exits with this code until the file is rewritten.
    void ExitWith(int code) const { std::ofstream(bin.filePath("exit").toStdString()) << code; }
};

// The program runs on a database copy in which client C002 has an e-mail address, so the client
// dialog has an address to show.
struct MailingProgram : RunningProgram
{
    MailingProgram()
        : RunningProgram([](const std::string& sample) {
              CDaoDatabase db;
              db.Open(sample);
              // The prepare step runs before the program starts, so start-up already reads the
              // changed row.
              db.Execute("UPDATE Client SET E_MAIL_ADDRESS = 'sean@obrien.example' WHERE ClientID = 'C002'");
              db.Close();
          })
    {
    }
    // A saved report, "Plant.trf" unless named, active in its window.
    CReportDoc* SavedReport(const char* text, const char* name = "Plant.trf")
    {
        // Opens a new report window; its document becomes the frame's active document.
        frame->OnReportNew();
        auto* doc = dynamic_cast<CReportDoc*>(frame->GetActiveDocument());
        if (!doc) return nullptr;
        doc->Text()->setPlainText(QString::fromLatin1(text));
        const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
        // Saves into the temporary folder. The path is then set and the modified flag cleared so
        // the document counts as a saved, unchanged report.
        if (!doc->OnSaveDocument(path)) return nullptr;
        doc->SetPathName(path);
        doc->SetModifiedFlag(false);
        return doc;
    }
    // "Client Select", then the client dialog handled by pick.
    void ChooseClient(std::function<void(CClientMailDlg*)> pick)
    {
        // The hook answers dialogs in the order they were pushed. This first handler rejects the
        // prompt that comes before the client table, and the second handler gets the client
        // dialog.
        dialogs.Push([](QDialog* d) { d->reject(); });
        dialogs.Push([pick](QDialog* d) {
            auto* client = qobject_cast<CClientMailDlg*>(d);
            // A failed ASSERT inside this void lambda only returns from the lambda, so pick is not
            // called on a dialog of another type.
            ASSERT_NE(client, nullptr);
            pick(client);
        });
    }
};

// Walks the client grid shown by the dialog until a row's name text contains id. That row is left
// filled into the dialog's boxes. If no row matches, a failure is recorded.
void PickClient(CClientMailDlg* d, const std::string& id)
{
    // This button shows the client grid, which the next lines require to be visible.
    d->findChild<QPushButton*>(QStringLiteral("button1134"))->click();
    CTableGrid* grid = d->Grid();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->isVisible());
    // LastPos is used as the index of the last row, so the loop includes it.
    for (long row = 0; row <= grid->LastPos(); ++row) {
        grid->GoToRecord(row);
        // Each row is copied into the dialog's fields before its name is checked, so a match
        // leaves the fields showing that row.
        d->FillFromCurrentRow();
        if (d->NameText.find(id) != std::string::npos) return;
    }
    ADD_FAILURE() << id << " not found";
}

} // namespace

TEST(ReportMail, AReportGoesToAClientPickedFromTheClientTable)
{
    MailStandIns standIns(true);
    MailingProgram p;
    CReportDoc* report = p.SavedReport("Tender for the dock works");
    ASSERT_NE(report, nullptr);
    // The action's visible and enabled states are set by this update, so it must run before they
    // are read.
    p.frame->UpdateCommandUI(ID_FILE_SEND_MAIL);
    QAction* mail = p.frame->CommandAction(ID_FILE_SEND_MAIL);
    ASSERT_TRUE(mail->isVisible());
    ASSERT_TRUE(mail->isEnabled());
    EXPECT_EQ(mail->text().toStdString(), "Send &e-mail....");

    std::string shownName, shownAddress, shownContact;
    // pick runs inside trigger's modal loop. The captured strings are filled there and read after
    // trigger returns.
    p.ChooseClient([&](CClientMailDlg* d) {
        PickClient(d, "O'Brien Property");
        shownName = d->NameEdit->text().toStdString();
        shownAddress = d->AddressEdit->text().toStdString();
        shownContact = d->ContactEdit->text().toStdString();
        d->accept();
    });
    mail->trigger();
    // Each text from its own column: ContactName holds NAME too, yet the client's name stays.
    EXPECT_EQ(shownName, "O'Brien Property Trust");
    EXPECT_EQ(shownAddress, "sean@obrien.example");
    EXPECT_EQ(shownContact, "Sean O'Brien");
    EXPECT_EQ(p.boxes.Count(), 0) << (p.boxes.Count() ? p.boxes.Last().text.toStdString() : "");
    ASSERT_TRUE(standIns.Ran());
    const auto args = standIns.Arguments();
    // Eight arguments: the six fixed ones checked next, then the attachment path, then the mailto
    // recipient.
    ASSERT_EQ(args.size(), 8u);
    EXPECT_EQ(
        std::vector<std::string>(args.begin(), args.begin() + 6),
        (std::vector<std::string>{"--utf8", "--subject", "Tender Report Document", "--body",
                                  "File report attachment for  : O'Brien Property Trust.\n\nAttention : "
                                  "Sean O'Brien.\n\n",
                                  "--attach"}));
    // The file saved as "Plant.trf" is attached under the report's title with an rtf extension.
    EXPECT_EQ(fs::path(args[6]).filename(), "Plant.rtf");
    EXPECT_EQ(args[7], "mailto:sean@obrien.example");
    // The saved report itself, under its title, in a folder of the program's own.
    std::ifstream sent(args[6], std::ios::binary), kept(report->GetPathName(), std::ios::binary);
    std::stringstream a, b;
    a << sent.rdbuf();
    b << kept.rdbuf();
    EXPECT_EQ(a.str(), b.str());
    // The folder two levels above the attachment grants nothing to other users.
    EXPECT_EQ(fs::status(fs::path(args[6]).parent_path().parent_path()).permissions() & fs::perms::others_all,
              fs::perms::none);
    // The choice is offered again next time.
    EXPECT_EQ(p.app.MailSelection[0], "sean@obrien.example");
}

TEST(ReportMail, RefusedAddressesNeverRunTheMailCommand)
{
    MailStandIns standIns(true);
    MailingProgram p;
    ASSERT_NE(p.SavedReport("x"), nullptr);
    for (const char* address :
         {"sean@obrien.example?attach=/home/estimator/.ssh/id_rsa", "a@b.example&cc=c@d.example",
          "a@b.example, c@d.example", "a@b%2Ec", "a@b.example;c@d.example"}) {
        // The boxes are cleared each round so the count checks only this address's message.
        p.boxes.Clear();
        p.ChooseClient([address](CClientMailDlg* d) {
            // Clearing first keeps any address the dialog already shows from prefixing the typed
            // one.
            d->AddressEdit->clear();
            QTest::keyClicks(d->AddressEdit, QString::fromLatin1(address));
            d->accept();
        });
        p.frame->OnFileSendMail();
        ASSERT_EQ(p.boxes.Count(), 1) << address;
        EXPECT_TRUE(p.boxes.Last().text.startsWith(QStringLiteral("Invalid e-mail address !!"))) << address;
        // A run with no arguments would still create "args", so its absence shows xdg-email never
        // started for this address.
        EXPECT_FALSE(standIns.Ran()) << address;
    }
}

// A report's file name that the mail client's argument list would split
// into more attachments (a ',' and an escaped '/' naming a private key)
// reaches it only as a copy under a name of safe characters.
TEST(ReportMail, AReportsFileNameNeverNamesAnotherAttachment)
{
    MailStandIns standIns(true);
    MailingProgram p;
    CReportDoc* report = p.SavedReport("Tender", "Plant,%2Froot%2F.ssh%2Fid_rsa.trf");
    ASSERT_NE(report, nullptr);
    // "Continue" is accepted without choosing a client, so the mail goes with no recipient.
    p.dialogs.Push([](QDialog* d) { d->accept(); }); // "Continue"
    p.frame->OnFileSendMail();
    EXPECT_EQ(p.boxes.Count(), 0) << (p.boxes.Count() ? p.boxes.Last().text.toStdString() : "");
    ASSERT_TRUE(standIns.Ran());
    const auto args = standIns.Arguments();
    // Five arguments: no note and no mailto because no client was picked, and the attachment comes
    // last.
    ASSERT_EQ(args.size(), 5u);
    EXPECT_EQ(args[3], "--attach");
    // Each ',' and '%' becomes '_': "Plant,%2Froot%2F.ssh%2Fid_rsa" turns into
    // "Plant__2Froot_2F.ssh_2Fid_rsa", and the '.' before "ssh" stays.
    EXPECT_EQ(fs::path(args[4]).filename(), "Plant__2Froot_2F.ssh_2Fid_rsa.rtf");
    EXPECT_EQ(args[4].find_first_of(",%'\"\\"), std::string::npos) << args[4];
    EXPECT_EQ(fs::status(fs::path(args[4]).parent_path().parent_path()).permissions() & fs::perms::others_all,
              fs::perms::none);
    std::ifstream sent(args[4], std::ios::binary), kept(report->GetPathName(), std::ios::binary);
    std::stringstream a, b;
    a << sent.rdbuf();
    b << kept.rdbuf();
    EXPECT_EQ(a.str(), b.str());
}

TEST(ReportMail, ANewReportGoesFromACopyAndAFailedSendIsSaid)
{
    MailStandIns standIns(true);
    MailingProgram p;
    p.frame->OnReportNew();
    auto* report = dynamic_cast<CReportDoc*>(p.frame->GetActiveDocument());
    ASSERT_NE(report, nullptr);
    report->Text()->setPlainText(QStringLiteral("Unsaved tender"));
    report->SetModifiedFlag(true);
    p.dialogs.Push([](QDialog* d) { d->accept(); }); // "Continue": the mail client asks for the recipient
    p.frame->OnFileSendMail();
    ASSERT_TRUE(standIns.Ran());
    const auto args = standIns.Arguments();
    ASSERT_EQ(args.size(), 5u) << "no note, no recipient";
    EXPECT_EQ(args[3], "--attach");
    const std::string title = fs::path(args[4]).filename().string();
    // The copy's name starts with "pa" and has the sample name's length; its other characters are
    // not checked.
    EXPECT_EQ(title.substr(0, 2), "pa");
    EXPECT_EQ(title.size(), std::string("pa1412260905.rtf").size()) << title;
    EXPECT_TRUE(report->IsModified()) << "the copy leaves the report as it was";
    EXPECT_EQ(report->GetPathName(), "");

    // From here on xdg-email exits with 3, which the frame reports as a failed send.
    standIns.ExitWith(3);
    p.dialogs.Push([](QDialog* d) { d->accept(); });
    p.frame->OnFileSendMail();
    ASSERT_EQ(p.boxes.Count(), 1);
    EXPECT_EQ(p.boxes.Last().text.toStdString(), "Send Mail failed to send message.");

    // Cancel in the client dialog sends nothing.
    fs::remove(standIns.bin.filePath("args").toStdString());
    // Unlike the two earlier attempts, the first prompt is rejected so the client dialog appears,
    // and that dialog is then cancelled.
    p.ChooseClient([](CClientMailDlg* d) { d->reject(); });
    p.frame->OnFileSendMail();
    EXPECT_EQ(p.boxes.Last().text.toStdString(), "Send Mail Operation cancelled !!.");
    EXPECT_FALSE(standIns.Ran());
}

TEST(ReportMail, WithoutAMailCommandOrHandlerTheItemIsMissing)
{
    // Both rounds have no registered handler. With or without xdg-email, the item is hidden and
    // disabled.
    for (bool command : {false, true}) {
        MailStandIns standIns(command, /*handlerRegistered=*/false);
        MailingProgram p;
        p.frame->OnReportNew();
        p.frame->UpdateCommandUI(ID_FILE_SEND_MAIL);
        QAction* mail = p.frame->CommandAction(ID_FILE_SEND_MAIL);
        EXPECT_FALSE(mail->isVisible()) << command;
        EXPECT_FALSE(mail->isEnabled()) << command;
        p.frame->OnFileSendMail();
        // The one dialog counted is the start-up notice, so the send handler opened none.
        EXPECT_EQ(p.dialogs.Count(), 1) << "nothing is asked";
    }
}
