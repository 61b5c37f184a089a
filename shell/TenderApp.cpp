#include "shell/TenderApp.h"

#include "platform/dao/Dao.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/WinApp.h"
#include "reports/ReportPrintJob.h"
#include "shell/MainFrame.h"
#include "shell/core/CommandIds.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QWidget>

const std::array<int, LoadedButtonBitmaps> ButtonBitmapIds = {
    149, 156, 163, 164, 165, 166, 170, 171, 172, 173, 174, 175, 178, 179,
    180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193,
};

static void InitShellResources()
{
    // The resources live in a static library; the linker keeps them only when
    // something names them.
    Q_INIT_RESOURCE(parlowen);
}

namespace {
CTenderApp* current = nullptr;
} // namespace

CTenderApp& TheApp()
{
    return *current;
}
bool HasTheApp()
{
    return current != nullptr;
}

CTenderApp::CTenderApp() : Database(std::make_unique<CDaoDatabase>())
{
    Tables[BillOfQtyFormSlot].Name = "Bill of Quantities";
    for (auto& selection : PrintOrderSelection)
        selection[0] = 1;
    current = this;
    MapCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    MapCommand(ID_FILE_PAGE_SETUP, [this] { OnFilePageSetup(); });
    MapUpdateCommandUI(ID_FILE_PAGE_SETUP, [this](CCmdUI* ui) { ui->Enable(OnUpdateFilePageSetup()); });
    MapCommand(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
    MapUpdateCommandUI(ID_FILE_PRINT_SETUP, [this](CCmdUI* ui) { ui->Enable(PrintingFlag == 0); });
}

CTenderApp::~CTenderApp()
{
    // Documents borrow the database: they go first.
    CloseAllDocuments();
    if (mainFrame && AfxGetMainWnd() == mainFrame.get()) AfxSetMainWnd(nullptr);
    mainFrame.reset();
    if (Database && Database->IsOpen()) {
        try {
            Database->Close();
        } catch (const CDaoException&) {
            // Closing at the end of the run has nobody left to tell.
        }
    }
    if (current == this) current = nullptr;
}

std::string CTenderApp::DbFolder() const
{
    const auto slash = DbPath.rfind('/');
    return slash == std::string::npos ? std::string() : DbPath.substr(0, slash + 1);
}

std::string CTenderApp::DbBaseName() const
{
    const auto slash = DbPath.rfind('/');
    std::string name = slash == std::string::npos ? DbPath : DbPath.substr(slash + 1);
    return name.size() >= 4 ? name.substr(0, name.size() - 4) : std::string();
}

QPixmap LoadMappedBitmap(int id, const QColor& face)
{
    InitShellResources();
    QImage image(QStringLiteral(":/bitmaps/%1.svg").arg(id));
    if (image.isNull()) return QPixmap();
    image = image.convertToFormat(QImage::Format_ARGB32);
    // Light grey in the picture stands for the button face of the user's scheme.
    const QRgb grey = qRgb(192, 192, 192);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] | 0xFF000000u) == grey && qAlpha(line[x]) == 255) line[x] = face.rgb();
    }
    return QPixmap::fromImage(image);
}

void CTenderApp::LoadButtonBitmaps(bool load)
{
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
    if (!title.contains(suffix)) title += suffix;
    mainWindow->setWindowTitle(title);
}
