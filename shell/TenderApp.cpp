/*
 * The application object's reach, the names its settings are found by, its command mapping, its
 * shutdown order and small helpers for the database path, button pictures, print dialogs and the
 * main title. The constructor ties the About, Page Setup and Print Setup commands to their
 * handlers. The destructor takes down documents, the main frame and then the database in that
 * order. The path helpers both read DbPath, and the title helper appends TitleSuffix.
 */
#include "shell/TenderApp.h"

#include "app/core/CommandIds.h"
#include "platform/dao/Dao.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/WinApp.h"
#include "reports/ReportPrintJob.h"
#include "shell/LaterStarts.h"
#include "shell/MainFrame.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QWidget>

CTenderApp& TheApp()
{
    // The cast is unchecked: callers may use this only when the object App() returns is a
    // CTenderApp.
    return static_cast<CTenderApp&>(App());
}
bool HasTheApp()
{
    return HasApp();
}

void SetApplicationNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Parlowen"));
    QCoreApplication::setApplicationName(QString::fromLatin1(ProductTitle));
}

CTenderApp::CTenderApp()
{
    Tables[BillOfQtyFormSlot].Name = "Bill of Quantities";
    MapCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    MapCommand(ID_FILE_PAGE_SETUP, [this] { OnFilePageSetup(); });
    MapUpdateCommandUI(ID_FILE_PAGE_SETUP, [this](CCmdUI* ui) { ui->Enable(OnUpdateFilePageSetup()); });
    MapCommand(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
    // Print Setup is enabled by the same rule OnUpdateFilePageSetup applies to Page Setup: only
    // while PrintingFlag is zero.
    MapUpdateCommandUI(ID_FILE_PRINT_SETUP, [this](CCmdUI* ui) { ui->Enable(PrintingFlag == 0); });
}

CTenderApp::~CTenderApp()
{
    // Waits first so that a database check still running has ended before the documents and the
    // database it reads are closed.
    WaitForDatabaseCheck();
    // Documents borrow the database: they go first.
    CloseAllDocuments();
    // The framework's main-window pointer is cleared before the frame is destroyed, so it never
    // points at a deleted window.
    if (mainFrame && AfxGetMainWnd() == mainFrame.get()) AfxSetMainWnd(nullptr);
    mainFrame.reset();
    if (Database && Database->IsOpen()) {
        try {
            Database->Close();
        } catch (const CDaoException&) {
            // Closing at the end of the run has nobody left to tell.
        }
    }
}

std::string CTenderApp::DbFolder() const
{
    const auto slash = DbPath.rfind('/');
    // "/data/Tender.mdb" gives "/data/"; a path with no '/' gives an empty folder.
    return slash == std::string::npos ? std::string() : DbPath.substr(0, slash + 1);
}

std::string CTenderApp::DbBaseName() const
{
    const auto slash = DbPath.rfind('/');
    std::string name = slash == std::string::npos ? DbPath : DbPath.substr(slash + 1);
    // "/data/Tender.mdb" gives "Tender"; the last four characters are cut whatever they are, and a
    // name shorter than four gives an empty string.
    return name.size() >= 4 ? name.substr(0, name.size() - 4) : std::string();
}

void CTenderApp::LoadButtonBitmaps(bool load)
{
    // Every slot is emptied first, so both unloading and reloading start clean; slots at or past
    // LoadedButtonBitmaps stay empty.
    for (auto& bitmap : ButtonBitmaps)
        bitmap.reset();
    if (!load) return;
    const QColor face = QApplication::palette().color(QPalette::Button);
    for (int slot = 0; slot < LoadedButtonBitmaps; ++slot)
        ButtonBitmaps[slot] = std::make_unique<QPixmap>(LoadMappedBitmap(ButtonBitmapIds[slot], face));
}

void CTenderApp::OnFilePageSetup()
{
    // What the dialog changes is its own business; the result does not matter.
    PageSetupDialog.DoModal();
}

void CTenderApp::OnFilePrintSetup()
{
    ReportPrintJob::PrintSetup(MainWindowForDialogs());
}

QWidget* CTenderApp::MainWindowForDialogs() const
{
    if (MainWindow) return MainWindow;
    return AfxGetMainWnd();
}

void CTenderApp::AppendToMainTitle(QWidget* mainWindow) const
{
    if (!mainWindow) return;
    QString title = mainWindow->windowTitle();
    const QString suffix = QString::fromStdString(TitleSuffix);
    // The contains test keeps repeated calls from adding the suffix twice.
    if (!title.contains(suffix)) title += suffix;
    mainWindow->setWindowTitle(title);
}
