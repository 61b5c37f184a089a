/*
 * Shows a report in a rich-text window and takes the lines a print writes into it. CReportEdit
 * passes right clicks, paints, pastes and, while stored lines are shown, every mouse and key event
 * on to the view. Printed lines go from AddReportLine into a compact line store between
 * BeginReport and EndReport. ApplyPendingStyles then runs from a zero-delay timer or the next
 * paint: it picks the font by the widest line and either inserts the lines into the detached text,
 * or shows a long print through a custom layout with its own caret, selection, copy and find.
 * CompleteLines turns shown lines into real text whenever an edit or a font dialog needs it. Fonts
 * live as ReportFontSetting records in the shared TheReportFonts() and are converted to and from
 * QFont in screen pixels and 360-dpi printer units.
 */
#include "reports/ReportView.h"

#include "app/core/CommandIds.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Document.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"
#include "reports/ReportClipboard.h"
#include "reports/ReportDocumentState.h"
#include "reports/ReportFileLines.h"
#include "reports/ReportFinder.h"
#include "reports/ReportPrintJob.h"
#include "reports/ReportTarget.h"
#include "reports/RichTextDocument.h"
#include "reports/core/ReportLineStyle.h"
#include "reports/core/ReportLineWidth.h"
#include "reports/core/TextWords.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFontDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <array>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace {

// Lines enough for the first screen of the tallest window; a print no
// longer than this goes into the text at once.
constexpr std::size_t FirstScreenLines = 400;

// The two report faces; FaceOf results are compared against these to tell which one a format uses,
// so the lookups stay exact-match on the family name.
const QString CourierNew = QStringLiteral("Courier New");
const QString LucidaConsole = QStringLiteral("Lucida Console");

// The font every report starts from: fixed pitch, modern family, OEM set.
ReportFontSetting ReportFontTemplate()
{
    // Height is left unset here: OnCreate gives each copy its own height. FontFromSetting reads
    // PitchAndFamily's low two bits, which are 1 in this value, so every font built from this
    // template becomes fixed pitch with a typewriter hint.
    ReportFontSetting f;
    f.Weight = 400;
    f.CharSet = 255;
    f.OutPrecision = 3;
    f.ClipPrecision = 2;
    f.Quality = 1;
    f.PitchAndFamily = 0x31;
    f.FaceName = "Lucida Console";
    return f;
}

// The first family a format names, or an empty string when it names none, so a format without a
// face never matches either report face.
QString FaceOf(const QTextCharFormat& format)
{
    const QStringList families = format.fontFamilies().toStringList();
    return families.isEmpty() ? QString() : families.front();
}

// Replaces the whole family list with the one face, so FaceOf reads back exactly this face.
void SetFace(QTextCharFormat& format, const QString& face)
{
    format.setFontFamilies(QStringList{face});
}

// What a move by words and a double click take as a word, as a text does.
bool IsWordCharacter(QChar c)
{
    // Underscores join letters and digits, so "ITEM_NO" is one word for a move by words and a
    // double click; FindInLines' whole-word test does not count underscores.
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

// --- the text control ------------------------------------------------------------

CReportEdit::CReportEdit(QWidget* parent) : QTextEdit(parent)
{
    // Rich text is accepted here, but what may go in is decided by canInsertFromMimeData and the
    // insertion by ReportClipboard::Paste.
    setAcceptRichText(true);
    setObjectName(QStringLiteral("reportText"));
    // The right button only brings the report's window to the top.
    setContextMenuPolicy(Qt::NoContextMenu);
}

void CReportEdit::mousePressEvent(QMouseEvent* event)
{
    // The right button is consumed before QTextEdit sees it, so it never moves the caret or clears
    // a selection.
    if (event->button() == Qt::RightButton) {
        emit rightButtonDown();
        return;
    }
    if (ShowsStore && StoreMouse) return StoreMouse(event);
    QTextEdit::mousePressEvent(event);
}

void CReportEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (ShowsStore && StoreMouse) return StoreMouse(event);
    QTextEdit::mouseMoveEvent(event);
}

void CReportEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (ShowsStore && StoreMouse) return StoreMouse(event);
    QTextEdit::mouseReleaseEvent(event);
}

void CReportEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (ShowsStore && StoreMouse) return StoreMouse(event);
    QTextEdit::mouseDoubleClickEvent(event);
}

void CReportEdit::wheelEvent(QWheelEvent* event)
{
    // Ctrl+wheel first asks for the real text; if the user cancelled, ShowsStore is still set and
    // the zoom is dropped, otherwise it goes to the completed text.
    if (ShowsStore && (event->modifiers() & Qt::ControlModifier)) {
        emit wholeTextNeeded();
        if (ShowsStore) return;
    }
    QTextEdit::wheelEvent(event);
}

void CReportEdit::keyPressEvent(QKeyEvent* event)
{
    // StoreKey returns false only for an editing key on an editable report; such a key completes
    // the lines and, unless that was cancelled, is then handled by QTextEdit on the real text.
    if (ShowsStore) {
        if (StoreKey && StoreKey(event)) return;
        emit wholeTextNeeded();
        if (ShowsStore) return;
    }
    QTextEdit::keyPressEvent(event);
}

void CReportEdit::paintEvent(QPaintEvent* event)
{
    // Emitted before each paint so pending line styles are applied before any half-inserted report
    // can be drawn.
    emit aboutToPaint();
    QTextEdit::paintEvent(event);
}

bool CReportEdit::canInsertFromMimeData(const QMimeData* source) const
{
    // A drop or paste that carries any local file link is refused outright; anything else is for
    // ReportClipboard to accept or refuse.
    if (source && source->hasUrls()) {
        const QList<QUrl> urls = source->urls();
        if (std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); }))
            return false;
    }
    return ReportClipboard::CanPaste(source);
}

void CReportEdit::insertFromMimeData(const QMimeData* source)
{
    // Without a report view as parent the paste is treated as going into a rich-text report.
    const auto* view = qobject_cast<const CReportView*>(parentWidget());
    QTextCursor cursor = textCursor();
    // The window's cursor takes the moved copy only when the paste went in.
    if (ReportClipboard::Paste(cursor, source, view && view->IsTextDocument())) {
        setTextCursor(cursor);
        ensureCursorVisible();
    }
}

// --- the view ----------------------------------------------------------------------

CReportView::CReportView(QWidget* parent) : CView(parent)
{
    // The report's faces need their fixed pitch also where no main() ran first.
    static const bool substituted = (RegisterFontSubstitutions(), true);
    (void)substituted;
    // The text control fills the whole view, without a margin.
    edit = new CReportEdit(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit);
    // The tab stop of the report's record lines: half an inch.
    edit->setTabStopDistance(ScreenDpi() / 2.0);
    // Styles still pending are applied at the last moment before drawing, in case the queued timer
    // has not run yet.
    connect(edit, &CReportEdit::aboutToPaint, this, [this] {
        if (StylesPending) ApplyPendingStyles();
    });
    // Every text change may set the document's modified flag through OnTextChange.
    connect(edit, &QTextEdit::textChanged, this, [this] { OnTextChange(); });
    // Keys and wheel events on stored lines that need the real text complete them with a
    // cancellable progress.
    connect(edit, &CReportEdit::wholeTextNeeded, this, [this] { CompleteLines(true); });
    // These callbacks are only used while the edit's ShowsStore is set.
    edit->StoreKey = [this](QKeyEvent* event) { return StoreKeyPress(event); };
    edit->StoreMouse = [this](QMouseEvent* event) { StoreMouseEvent(event); };
    // Each tick flips the stored caret; ShowStore starts it at half the platform flash time, so
    // one on-off cycle takes one flash time.
    caretBlink = new QTimer(this);
    connect(caretBlink, &QTimer::timeout, this, [this] {
        caretOn = !caretOn;
        ShowStoredCaret();
    });
    // A right click on the text raises the report's MDI child frame.
    connect(edit, &CReportEdit::rightButtonDown, this, [this] {
        if (CMDIChildWnd* frame = GetParentFrame()) frame->raise();
    });

    MapCommand(ID_SELECT_TEXT_FONT, [this] { OnSelectTextFont(); });
    // The text font is always on offer and never checked.
    MapUpdateCommandUI(ID_SELECT_TEXT_FONT, [](CCmdUI* ui) {
        ui->Enable(true);
        ui->SetCheck(0);
    });
    MapCommand(ID_SELECT_PRINTER_FONT, [this] { OnSelectPrinterFont(); });
    // The printer-font and mirror-font items share MirrorState with opposite checks, so exactly
    // one of them is checked.
    MapUpdateCommandUI(ID_SELECT_PRINTER_FONT, [this](CCmdUI* ui) {
        ui->Enable(IsTextDocument());
        ui->SetCheck(TheReportFonts().MirrorState ? 0 : 1);
    });
    MapCommand(ID_SELECT_HEADER_FONT, [this] { OnSelectHeaderFont(); });
    MapCommand(ID_MIRROR_DISPLAY_FONT, [this] { OnMirrorDisplayFont(); });
    MapUpdateCommandUI(ID_MIRROR_DISPLAY_FONT, [this](CCmdUI* ui) {
        ui->Enable(IsTextDocument());
        ui->SetCheck(TheReportFonts().MirrorState ? 1 : 0);
    });
    // A print job is built from this view for each command, so it reads the fonts as they are at
    // that moment.
    MapCommand(ID_FILE_PRINT, [this] { ReportPrintJob::ForView(*this).Print(); });
    MapCommand(ID_FILE_PRINT_PREVIEW, [this] { ReportPrintJob::ForView(*this).Preview(); });
    MapCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    MapCommand(ID_EDIT_CUT, [this] { OnEditCut(); });
    MapEditCommands();

    // OnCreate runs after every command is mapped; it reads the newest report target to set the
    // view's list kind and fonts.
    OnCreate();
}

CReportView::~CReportView()
{
    // The window lets go of a text of the view's own before that goes.
    if (edit->document() == storeShown.get() || edit->document() == placeholder.get())
        edit->setDocument(new QTextDocument(edit));
    if (insertion) insertion->endEditBlock();
    insertion.reset();
    if (detached) detached->setUndoRedoEnabled(true);
}

QTextDocument* CReportView::TextDocument() const
{
    // Completing the text changes what the window shows, not the report.
    const_cast<CReportView*>(this)->CompleteLines();
    return ReportDocument();
}

QTextDocument* CReportView::ReportDocument() const
{
    return detached ? detached.data() : edit->document();
}

int CReportView::ScreenDpi() const
{
    // logicalDpiY can be 0 before the widget knows its screen; 96 keeps every conversion below
    // defined.
    const int dpi = logicalDpiY();
    return dpi > 0 ? dpi : 96;
}

double CReportView::PointsOfPixels(int pixels) const
{
    // Through whole twips with integer division: at 96 dpi, 25 pixels give 25*1440/96 = 375 twips,
    // 18.75 points; 13 pixels give 195 twips, 9.75 points. The sign is dropped because stored
    // heights are negative.
    const int twips = std::abs(pixels) * 1440 / ScreenDpi();
    return twips / 20.0;
}

QFont CReportView::FontFromSetting(const ReportFontSetting& setting)
{
    // A height of 0 leaves Qt's default size; any other height is a pixel size whatever its sign.
    // Weight 0 means 400, and weights are clamped to 100..900, the range QFont::Weight uses.
    QFont font(QString::fromStdString(setting.FaceName));
    if (setting.Height != 0) font.setPixelSize(std::abs(setting.Height));
    font.setWeight(
        static_cast<QFont::Weight>(std::clamp(setting.Weight == 0 ? 400 : setting.Weight, 100, 900)));
    font.setItalic(setting.Italic != 0);
    font.setUnderline(setting.Underline != 0);
    font.setStrikeOut(setting.StrikeOut != 0);
    // Low bits 1 mean fixed pitch; otherwise a high nibble of 0x20 means sans serif. With 0x31,
    // 0x31 & 3 = 1 gives fixed; with 0x22, 0x22 & 0xF0 = 0x20 gives sans serif.
    if ((setting.PitchAndFamily & 0x3) == 1) {
        font.setFixedPitch(true);
        font.setStyleHint(QFont::TypeWriter);
    } else if ((setting.PitchAndFamily & 0xF0) == 0x20) {
        font.setStyleHint(QFont::SansSerif);
    }
    return font;
}

ReportFontSetting CReportView::SettingFromFont(const QFont& font, const ReportFontSetting& base)
{
    // Starting from base keeps the fields a QFont has no counterpart for, such as CharSet, the
    // precisions and Width.
    ReportFontSetting s = base;
    // Face names are cut to 31 bytes.
    s.FaceName = font.family().toStdString().substr(0, 31);
    // A point-sized font is converted at a fixed 96 dpi: 12 pt gives 12*96/72 + 0.5 = 16.5,
    // truncated to 16, stored as -16.
    if (font.pixelSize() > 0)
        s.Height = -font.pixelSize();
    else
        s.Height = -static_cast<int>(font.pointSizeF() * 96 / 72 + 0.5);
    s.Weight = font.weight();
    s.Italic = font.italic() ? 1 : 0;
    s.Underline = font.underline() ? 1 : 0;
    s.StrikeOut = font.strikeOut() ? 1 : 0;
    // Only the two values FontFromSetting tells apart are written back, fixed pitch or sans serif.
    s.PitchAndFamily = font.fixedPitch() ? 0x31 : 0x22;
    return s;
}

// Only weight 700 gives bold; any other weight, 600 included, shows as normal.
QTextCharFormat CReportView::FormatFromFont(const ReportFontSetting& font) const
{
    QTextCharFormat f;
    f.clearForeground(); // automatic colour
    f.setFontPointSize(PointsOfPixels(font.Height));
    SetFace(f, QString::fromStdString(font.FaceName));
    f.setFontFixedPitch((font.PitchAndFamily & 0x3) == 1);
    f.setFontWeight(font.Weight == 700 ? QFont::Bold : QFont::Normal);
    f.setFontItalic(font.Italic != 0);
    f.setFontUnderline(font.Underline != 0);
    f.setFontStrikeOut(font.StrikeOut != 0);
    // Report lines are columns of characters: ligatures and kerning would
    // only shift them, and laying out unshaped text is much cheaper.
    f.setFontStyleStrategy(QFont::PreferNoShaping);
    f.setFontKerning(false);
    return f;
}

void CReportView::OnCreate()
{
    // During a print the frame state was pulled already, so it is pulled only for a view made
    // outside one.
    CReportTarget* target = CReportTarget::Current();
    if (target && !target->Printing && target->PullFrameState) target->PullFrameState(*target);
    // Solid grid lines underline every row: the view font here and the header and last-row formats
    // in BeginInsertion.
    if (target && target->Engine().GridLineMode.IsSet(GridLine::Solid)) UnderlineRows = true;
    if (target) {
        // The view takes the engine's list kind over and sets both the engine's and the frame's to
        // -1, so the next view made does not inherit the same kind.
        ReportListKind = target->Engine().ListKind;
        target->Engine().ListKind = -1;
        if (!target->Printing && target->PushFrameListKind) target->PushFrameListKind(-1);
    }
    // Without a report target the fixed font is assumed.
    FixedFontCopy = target ? target->FixedFontFlag != 0 : true;

    const ReportFontSetting base = ReportFontTemplate();
    ViewFont = base;
    const int k = ReportListKind;
    // These list kinds use Courier New when the application's fixed-font switch is off; every
    // other case keeps Lucida Console at LucidaHeight.
    if (!FixedFontCopy && (k == 2 || k == 3 || k == 5 || k == 6 || k == 7 || k == 8 || k == 9)) {
        ViewFont.Height = CourierHeight;
        ViewFont.OutPrecision = 3;
        ViewFont.CharSet = 0;
        ViewFont.FaceName = "Courier New";
    } else {
        ViewFont.Height = LucidaHeight;
    }
    if (UnderlineRows) ViewFont.Underline = 1;

    // The shared fonts are filled in only where unset, so fonts the user chose before survive the
    // making of every later view.
    ReportFonts& fonts = TheReportFonts();
    if (!fonts.DisplayFont.IsSet()) {
        fonts.DisplayFont = base;
        fonts.DisplayFont.Height = LucidaHeight;
    }
    // A mirror font with no height and the display font's face counts as unset and gets the
    // template at 25 pixels.
    if (fonts.MirrorFont.Height == 0 && fonts.MirrorFont.FaceName == fonts.DisplayFont.FaceName) {
        fonts.MirrorFont = base;
        fonts.MirrorFont.Height = -25;
    }
    if (!fonts.PrintFont.IsSet()) {
        fonts.PrintFont = base;
        fonts.PrintFont.Height = -25;
    }
    if (!fonts.HeaderFont.IsSet()) {
        // The default header font is bold Arial; 0x22 is read back by FontFromSetting as sans
        // serif.
        ReportFontSetting h;
        h.Height = -34;
        h.Weight = 700;
        h.CharSet = 0;
        h.PitchAndFamily = 0x22;
        h.FaceName = "Arial";
        fonts.HeaderFont = h;
    }
    // The mirror object is made only for a set mirror font; BodyFont falls back to the print font
    // when it is missing.
    if (fonts.MirrorFont.IsSet()) MirrorFontObject = FontFromSetting(fonts.MirrorFont);
    PrintFontObject = FontFromSetting(fonts.PrintFont);
    HeaderFontObject = FontFromSetting(fonts.HeaderFont);
}

void CReportView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    // Documents that are not a ReportDocumentState give no text, no file lines and leave the kind
    // flags at their defaults.
    CDocument* doc = GetDocument();
    QTextDocument* text = nullptr;
    std::unique_ptr<ReportFileLines> fileLines;
    if (auto* state = dynamic_cast<ReportDocumentState*>(doc)) {
        text = state->ReportText();
        fileLines = state->TakeFileLines();
        IsRtf = state->IsRichText();
        NewReport = state->IsNewReport();
        WordDocument = state->IsWordDocument();
    }
    if (doc) {
        QString suffix = WordDocument ? QStringLiteral(" - Inactive Word Document")
                         : IsRtf      ? QStringLiteral(" - RTF Document")
                                      : QStringLiteral(" - Text Document");
        // The endsWith test keeps a second initial update from adding the suffix twice.
        if (!doc->GetTitle().endsWith(suffix)) doc->SetTitle(doc->GetTitle() + suffix);
    }
    // The report's text takes its formats before the window shows it, so
    // that it is laid out once, lazily, and not once per change.
    if (text && text != edit->document()) detached = text;
    // Reads the last character's format, since a whole-document selection ends at the text's end.
    ReadWholeTextFormat();
    // The formats come from the report's own font for a new rich-text report
    // and from the display font for a text document. A rich-text report read
    // from a file keeps its formats; its base format is prepared the same way
    // as a new report's, so that every style code has a defined look.
    const ReportFontSetting& f = IsRtf ? ViewFont : TheReportFonts().DisplayFont;
    const QTextCharFormat prepared = FormatFromFont(f);
    // A text document and a new rich-text report get the prepared format over their whole text; a
    // rich-text file keeps the formats read from it.
    if (!IsRtf || NewReport) {
        CurrentFormat = prepared;
        ApplyToWholeText(CurrentFormat, false);
    }
    // BaseFormat is the bold, not underlined Arial at Courier's height that the Base, colour and
    // Title line styles start from.
    BaseFormat = prepared;
    BaseFormat.setFontWeight(QFont::Bold);
    BaseFormat.setFontUnderline(false);
    BaseFormat.setFontFixedPitch(false);
    BaseFormat.setFontPointSize(PointsOfPixels(CourierHeight));
    SetFace(BaseFormat, QStringLiteral("Arial"));
    if (detached) {
        detached = nullptr;
        // The tab stop is the document's: it goes with the text shown.
        const qreal tabStop = edit->tabStopDistance();
        edit->setDocument(text);
        edit->setTabStopDistance(tabStop);
    }
    // The typing format is set again now the window shows the report's own text.
    edit->setCurrentCharFormat(CurrentFormat);
    if (fileLines) ShowFileLines(*fileLines);

    // Loading leaves no undo steps and an unmodified document; FontSettingsChanged is cleared for
    // the same reason.
    ReportDocument()->clearUndoRedoStacks();
    ReportDocument()->setModified(false);
    if (doc) doc->SetModifiedFlag(false);
    TheReportFonts().FontSettingsChanged = 0;
    // The stored lines keep their own caret, so only a real text gets its caret moved to the
    // start.
    if (!ShowsStoredLines()) edit->moveCursor(QTextCursor::Start);
    TheReportFonts().ClosingViewIsRtf = IsRtf ? 1 : 0;
}

void CReportView::ShowFileLines(ReportFileLines& lines)
{
    // The store and its formats are taken from the file's lines; a text file without formats gets
    // one slot holding the report's format.
    store = std::move(lines.Store);
    // A text file's lines are all in the report's own format.
    fileFormats =
        lines.Formats.empty() ? std::vector<QTextCharFormat>{CurrentFormat} : std::move(lines.Formats);
    BeginInsertion();
    // A rich-text file's first block format goes on the block the lines start in.
    if (IsRtf) insertion->setBlockCharFormat(lines.FirstBlock);
    // More than 2 * FirstScreenLines lines, 801 and up, are shown from the store; 800 or fewer go
    // straight into the text and the store is emptied.
    if (store.Count() > 2 * FirstScreenLines) {
        ShowStore();
    } else {
        InsertLines(*insertion, 0, store.Count());
        EndInsertion();
        store.Clear();
        fileFormats.clear();
    }
}

void CReportView::ApplyToWholeText(const QTextCharFormat& format, bool merge)
{
    // The whole text is changed through a cursor on ReportDocument(), so this also works on a
    // detached text.
    QTextCursor c(ReportDocument());
    c.select(QTextCursor::Document);
    if (merge)
        c.mergeCharFormat(format);
    else
        c.setCharFormat(format);
    // The format new text is typed and inserted in.
    if (merge)
        edit->mergeCurrentCharFormat(format);
    else
        edit->setCurrentCharFormat(format);
}

void CReportView::ReadWholeTextFormat()
{
    QTextCursor c(ReportDocument());
    c.select(QTextCursor::Document);
    CurrentFormat = c.charFormat();
}

// Nothing happens without a document.
void CReportView::OnTextChange()
{
    CDocument* doc = GetDocument();
    if (!doc) return;
    // A Word document is never marked modified; any other report is marked once its text reports a
    // change, and this never clears the flag.
    if (WordDocument) {
        doc->SetModifiedFlag(false);
        TheReportFonts().FontSettingsChanged = 0;
    } else if (ReportDocument()->isModified()) {
        doc->SetModifiedFlag(true);
        TheReportFonts().FontSettingsChanged = 1;
    }
}

void CReportView::OnEditCopy()
{
    CWaitCursor wait;
    // Stored lines are copied straight from the store, without completing them.
    if (ShowsStoredLines())
        CopyStoredSelection();
    else
        edit->copy();
}

void CReportView::OnEditCut()
{
    // Stored lines are read-only, so a cut needs the real text first; a cancelled completion
    // cancels the cut.
    if (!CompleteLines(true)) return;
    OnEditCopy();
    edit->cut();
}

void CReportView::MapEditCommands()
{
    // The finder is given the view as its line source, so find and find-next also work on stored
    // lines.
    finder = new CReportFinder(edit, this);
    auto selection = [this] { return HasSelection(); };
    MapUpdateCommandUI(ID_EDIT_COPY, [selection](CCmdUI* ui) { ui->Enable(selection()); });
    MapUpdateCommandUI(ID_EDIT_CUT,
                       [this, selection](CCmdUI* ui) { ui->Enable(selection() && !edit->isReadOnly()); });
    // Clear, undo, redo and paste all need the real text; each gives up when the completion is
    // cancelled.
    MapCommand(ID_EDIT_CLEAR, [this] {
        if (!CompleteLines(true)) return;
        QTextCursor cursor = edit->textCursor();
        cursor.removeSelectedText();
        edit->setTextCursor(cursor);
    });
    MapUpdateCommandUI(ID_EDIT_CLEAR,
                       [this, selection](CCmdUI* ui) { ui->Enable(selection() && !edit->isReadOnly()); });
    MapCommand(ID_EDIT_UNDO, [this] {
        if (!CompleteLines(true)) return;
        edit->undo();
    });
    MapUpdateCommandUI(ID_EDIT_UNDO, [this](CCmdUI* ui) {
        ui->Enable(!edit->isReadOnly() && edit->document()->isUndoAvailable());
    });
    MapCommand(ID_EDIT_REDO, [this] {
        if (!CompleteLines(true)) return;
        edit->redo();
    });
    MapUpdateCommandUI(ID_EDIT_REDO, [this](CCmdUI* ui) {
        ui->Enable(!edit->isReadOnly() && edit->document()->isRedoAvailable());
    });
    MapCommand(ID_EDIT_PASTE, [this] {
        if (!CompleteLines(true)) return;
        edit->paste();
    });
    MapUpdateCommandUI(ID_EDIT_PASTE, [this](CCmdUI* ui) {
        ui->Enable(Editable() && ReportClipboard::CanPaste(QGuiApplication::clipboard()->mimeData()));
    });
    // On stored lines the anchor goes to the start and the caret to the end of the last line.
    MapCommand(ID_EDIT_SELECT_ALL, [this] {
        if (!ShowsStoredLines()) return edit->selectAll();
        storeAnchor = {};
        MoveStoredCaret(StoredEnd(), true);
    });
    MapUpdateCommandUI(ID_EDIT_SELECT_ALL, [this](CCmdUI* ui) { ui->Enable(HasText()); });
    // Replace needs editable text, so it completes the lines first; find and find-next work on
    // either.
    finder->SetLines(this);
    MapCommand(ID_EDIT_FIND, [this] { finder->OnEditFind(); });
    MapCommand(ID_EDIT_REPLACE, [this] {
        if (CompleteLines(true)) finder->OnEditReplace();
    });
    MapCommand(ID_EDIT_REPEAT, [this] { finder->OnEditRepeat(); });
    auto anyText = [this](CCmdUI* ui) { ui->Enable(HasText()); };
    MapUpdateCommandUI(ID_EDIT_FIND, anyText);
    MapUpdateCommandUI(ID_EDIT_REPEAT, anyText);
    MapUpdateCommandUI(ID_EDIT_REPLACE, [this](CCmdUI* ui) { ui->Enable(Editable() && HasText()); });
}

void CReportView::resizeEvent(QResizeEvent* event)
{
    CView::resizeEvent(event);
    // The first resize turns the vertical scroll bar on for good, so the width available to lines
    // does not change when a report grows past one screen.
    if (!ScrollBarShown) {
        ScrollBarShown = true;
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
}

void CReportView::mousePressEvent(QMouseEvent* event)
{
    // A right click on the view outside the text also raises the frame and goes no further.
    if (event->button() == Qt::RightButton) {
        if (CMDIChildWnd* frame = GetParentFrame()) frame->raise();
        return;
    }
    CView::mousePressEvent(event);
}

// --- lines and styles ----------------------------------------------------------------

void CReportView::AddReportLine(const std::string& text, int lineIndex, int style)
{
    (void)lineIndex; // each line is its own block and carries its code itself
    // A print into a report file shown from its lines goes into its text.
    if (!fileFormats.empty()) CompleteLines();
    // The widest line is measured in the face in use when the line arrives; ApplyLineStyles
    // chooses the font by it.
    MaxLineWidth = std::max(MaxLineWidth, MeasureLineWidth(text));
    std::string_view line(text);
    // One trailing CRLF is stripped, so "A\r\n" is one line "A" and not a line followed by an
    // empty one.
    if (line.ends_with("\r\n")) line.remove_suffix(2);

    // The first line of a print detaches the text and builds the line formats.
    if (!insertion) BeginInsertion();
    // A line that itself holds line breaks still gets one style per block.
    std::size_t start = 0;
    // Splits on CR, LF or CRLF, storing each piece with the same style: "A\r\nB" gives "A" and
    // "B", "A\n\nB" gives "A", "" and "B", and "A\r" gives "A" and an empty line.
    while (true) {
        std::size_t end = start;
        while (true) {
            // Past whole words without a byte as low as a line's end.
            while (end + 8 <= line.size() && !TextWords::AnyBelow(TextWords::At(line, end), '\r' + 1))
                end += 8;
            if (end == line.size() || line[end] == '\r' || line[end] == '\n') break;
            ++end;
        }
        store.Add(line.substr(start, end - start), style);
        if (end == line.size()) break;
        // A CR followed by LF is one break; any other CR or LF is a break by itself.
        start = end + (line[end] == '\r' && end + 1 < line.size() && line[end + 1] == '\n' ? 2 : 1);
    }
    // The styles are applied once the print has ended, by the queued timer or the next paint,
    // whichever comes first.
    StylesPending = true;
    QueueApply();
}

void CReportView::InsertLines(QTextCursor& c, std::size_t from, std::size_t to) const
{
    // Each line is inserted in its slot's format and its block is tagged with its style code,
    // which ApplyFontChange reads back; an empty block follows every line.
    for (std::size_t i = from; i < to; ++i) {
        const int style = store.Lines[i].Style;
        const QTextCharFormat& format = SlotFormat(store.Lines[i].Slot);
        const std::string_view text = store.LineText(i);
        c.insertText(QString::fromUtf8(text.data(), qsizetype(text.size())), format);
        c.block().setUserState(style);
        c.insertBlock(QTextBlockFormat(), format);
    }
}

void CReportView::BeginReport()
{
    // While the engine runs, no apply is queued and ApplyPendingStyles does nothing, so a print's
    // lines are never applied half-way.
    engineRunning = true;
}

void CReportView::EndReport()
{
    engineRunning = false;
    // The apply refused during the print is queued now.
    QueueApply();
}

void CReportView::QueueApply()
{
    // At most one timer is outstanding at a time, and none is set while the engine runs.
    if (applyQueued || engineRunning) return;
    applyQueued = true;
    // After the print's command handler has returned.
    QTimer::singleShot(0, this, [this] {
        applyQueued = false;
        if (StylesPending) ApplyPendingStyles();
    });
}

const QTextCharFormat& CReportView::SlotFormat(int slot) const
{
    // With a report file's formats the slot indexes those; otherwise the slot is a style code into
    // the line formats.
    return fileFormats.empty() ? LineFormat(slot) : fileFormats[std::size_t(slot)];
}

const QTextCharFormat& CReportView::LineFormat(int style) const
{
    // Codes outside the styled range go in the report's own format.
    if (style < 0 || style >= StyledCodes) return CurrentFormat;
    return lineFormats[style];
}

void CReportView::BeginInsertion()
{
    // Shows the placeholder in the window, strips the layout from the report's text and opens one
    // edit block on it, so every line of the print goes in as one cheap step.
    QTextDocument* doc = edit->document();
    if (!placeholder) placeholder = std::make_unique<QTextDocument>();
    // The window deletes a text of its own when it is given another.
    if (doc->parent()) doc->setParent(this);
    edit->setDocument(placeholder.get());
    // Without a layout the text takes its lines at the cost of storing them;
    // the window lays it out again when it gets it back.
    doc->setDocumentLayout(nullptr);
    detached = doc;
    // The undo buffer is emptied after the print anyway.
    doc->setUndoRedoEnabled(false);
    // insertionStart marks where this print's lines begin, so a cancelled completion can remove
    // exactly them.
    insertion.emplace(doc);
    insertion->movePosition(QTextCursor::End);
    insertionStart = insertion->position();
    insertion->beginEditBlock();
    // An empty document holds one character, its final paragraph separator, so more than one means
    // earlier text.
    textBeforeLines = doc->characterCount() > 1;

    // "The line's format" of the codes that change it is the format the
    // lines go in with.
    formatsCourier = FaceOf(CurrentFormat) == CourierNew;
    // Every code gets a copy of the report's format; the cases below override it.
    for (int code = 0; code < StyledCodes; ++code) {
        QTextCharFormat f = CurrentFormat;
        switch (code) {
        case ReportLineStyle::Base:
            f = BaseFormat;
            break;
        case ReportLineStyle::BaseNotBold:
            f = BaseFormat;
            f.setFontWeight(QFont::Normal);
            break;
        case ReportLineStyle::Header:
            // Headers are bold only while the report is in Courier New; with solid grid lines
            // headers and last rows are underlined, other rows never.
            if (formatsCourier) f.setFontWeight(QFont::Bold);
            if (UnderlineRows) f.setFontUnderline(true);
            break;
        case ReportLineStyle::RowLast:
            f.setFontWeight(QFont::Normal);
            if (UnderlineRows) f.setFontUnderline(true);
            break;
        case ReportLineStyle::RowOther:
            f.setFontWeight(QFont::Normal);
            f.setFontUnderline(false);
            break;
        case ReportLineStyle::Red:
        case ReportLineStyle::DarkBlue:
        case ReportLineStyle::DarkGreen:
            // The colour codes and Title start from BaseFormat, bold Arial, and not from the
            // line's format.
            f = BaseFormat;
            f.setForeground(code == ReportLineStyle::Red        ? QColor(255, 0, 0)
                            : code == ReportLineStyle::DarkBlue ? QColor(0, 0, 120)
                                                                : QColor(0, 120, 0));
            break;
        case ReportLineStyle::Title:
            f = BaseFormat;
            // PointsOfPixels drops the sign, so for a negative CourierHeight, as the stored
            // heights are, this is eight pixels taller than Courier's height.
            f.setFontPointSize(PointsOfPixels(-CourierHeight + 8));
            break;
        default:
            break; // the line keeps its format
        }
        lineFormats[code] = f;
    }
}

void CReportView::EndInsertion()
{
    // The edit block is closed and undo turned back on before the window gets the text again,
    // where it lays it out anew.
    if (!insertion) return;
    insertion->endEditBlock();
    insertion.reset();
    if (QTextDocument* doc = detached) {
        // A report file's lines put into its text leave the report as it was.
        if (!fileFormats.empty()) doc->setModified(false);
        detached = nullptr;
        doc->setUndoRedoEnabled(true);
        edit->setDocument(doc);
    }
}

void CReportView::ApplyPendingStyles()
{
    // Runs at most once per print; during a print it waits for EndReport.
    if (!StylesPending || engineRunning) return;
    StylesPending = false;
    // The font choice changes the text while it is still out of the window.
    ApplyLineStyles();
    QTextDocument* text = ReportDocument();
    if (insertion && !textBeforeLines && store.Count() > 2 * FirstScreenLines) {
        ShowStore();
    } else {
        if (insertion) InsertLines(*insertion, 0, store.Count());
        store.Clear();
        EndInsertion();
        text = ReportDocument();
    }
    // After either branch the print leaves no undo steps and marks the report modified, including
    // its document through OnTextChange.
    text->clearUndoRedoStacks();
    text->setModified(true);
    OnTextChange();
    TheReportFonts().FontSettingsChanged = 1;
    // A report that needed Lucida Console for its width gets a hint about the preview.
    if (FaceOf(CurrentFormat) == LucidaConsole && WideReport)
        AfxMessageBox(
            "If this document is too large for normal view,\nthen use \"Preview\" from the \"Report\" "
            "menu !!");
}

void CReportView::ShowStore()
{
    const QTextDocument* text = ReportDocument();
    if (!storeShown) {
        storeShown = std::make_unique<QTextDocument>();
        storeShown->setUndoRedoEnabled(false);
        storeLayout = new ReportLinesLayout(storeShown.get(), store);
        storeShown->setDocumentLayout(storeLayout);
        readOnlyBeforeStore = edit->isReadOnly();
    }
    // The stand-in has the text's default font, tab stops and margin, so
    // that the lines stand where the text will put them.
    storeShown->setDefaultFont(text->defaultFont());
    storeShown->setDefaultTextOption(text->defaultTextOption());
    storeShown->setDocumentMargin(text->documentMargin());
    // With no file formats every slot is filled from the line formats, so slot n shows as style
    // code n.
    std::vector<QTextCharFormat> formats = fileFormats;
    if (formats.empty())
        for (int code = 0; code < ReportLineStore::Slots; ++code)
            formats.push_back(LineFormat(code));
    // The layout also gets the text's first block format.
    storeLayout->SetFormats(formats, text->firstBlock().charFormat());
    if (edit->document() != storeShown.get()) {
        edit->setReadOnly(true);
        edit->ShowsStore = true;
        edit->setDocument(storeShown.get());
        edit->verticalScrollBar()->setValue(0);
        storeCaret = storeAnchor = {};
        caretGoal = -1;
        caretOn = true;
        const int flash = QGuiApplication::styleHints()->cursorFlashTime();
        // The caret blinks only when the platform gives a positive flash time.
        if (flash > 0) caretBlink->start(flash / 2);
        ShowStoredCaret();
    }
}

bool CReportView::CompleteLines(bool cancellable)
{
    // Without shown lines or an open insertion there is nothing to complete, which counts as done.
    if (!storeLayout || !insertion) return true;
    CWaitCursor wait;
    QScrollBar* bar = edit->verticalScrollBar();
    // The top line and how far into it the view was scrolled are kept, so the same line stays on
    // top in the real text.
    const std::size_t topLine = storeLayout->LineAt(bar->value());
    const qreal intoLine = bar->value() - storeLayout->LineTop(topLine);
    const int across = edit->horizontalScrollBar()->value();
    const std::size_t count = store.Count();

    // A long report shows how far it is, once the work has taken a second.
    constexpr std::size_t Slice = LinesSlice;
    // One step per inserted slice of lines, rounded up, and one per slice of layout above the top
    // line.
    std::unique_ptr<QProgressDialog> progress =
        LinesProgress(QStringLiteral("Preparing the report text..."), cancellable, count,
                      int((count + Slice - 1) / Slice + topLine / Slice));
    int step = 0;
    auto advance = [&] {
        if (progress) progress->setValue(++step);
    };
    // The lines go in a slice at a time so the progress can move and be cancelled between slices.
    for (std::size_t from = 0; from < count; from += Slice) {
        InsertLines(*insertion, from, std::min(count, from + Slice));
        advance();
        if (progress && progress->wasCanceled()) {
            // The lines stay shown as they were; the text takes none of them.
            insertion->setPosition(insertionStart, QTextCursor::KeepAnchor);
            insertion->removeSelectedText();
            return false;
        }
    }
    const bool fromFile = !fileFormats.empty();
    // The stored caret and anchor are saved before the store is cleared, then mapped to positions
    // in the text.
    const ReportLinePlace anchor = storeAnchor, caret = storeCaret;
    EndInsertion();
    caretBlink->stop();
    edit->ShowsStore = false;
    edit->setReadOnly(readOnlyBeforeStore);
    storeLayout = nullptr;
    storeShown.reset();
    store.Clear();
    fileFormats.clear();

    QTextDocument* text = edit->document();
    text->clearUndoRedoStacks();
    // A report file's own lines leave the report unmodified; a print's lines mark it modified.
    text->setModified(!fromFile);
    // The line that was at the top stays there; the text is laid out down
    // to it a slice at a time. The caret and the selection are where they
    // were on the lines.
    QAbstractTextDocumentLayout* layout = text->documentLayout();
    // Asking for each slice's block rectangle lays the text out down to the top line in steps the
    // progress can show.
    for (std::size_t line = Slice; line < topLine; line += Slice) {
        layout->blockBoundingRect(text->findBlockByNumber(int(line)));
        advance();
    }
    auto position = [&](ReportLinePlace place) {
        const QTextBlock block = text->findBlockByNumber(int(place.Line));
        // A column past the line is clamped to its end: block "ABC" has length 4, so column 7
        // gives position + 3.
        return block.position() + std::min(place.Column, std::max(0, block.length() - 1));
    };
    QTextCursor cursor(text);
    cursor.setPosition(position(anchor));
    cursor.setPosition(position(caret), QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    const int top =
        int(layout->blockBoundingRect(text->findBlockByNumber(int(topLine))).top() + intoLine + 0.5);
    // The text is laid out down to that line, but the scroll range follows
    // the layout only as it reports its size, which a long text does later:
    // without room the line would be clamped to a place near the start.
    if (bar->maximum() < top) bar->setMaximum(top);
    bar->setValue(top);
    edit->horizontalScrollBar()->setValue(across);
    progress.reset();
    OnTextChange();
    return true;
}

std::unique_ptr<QProgressDialog> CReportView::LinesProgress(const QString& label, bool cancellable,
                                                            std::size_t lines, int steps)
{
    // Up to four slices of lines get no progress dialog at all.
    if (lines <= 4 * LinesSlice) return nullptr;
    auto progress = std::make_unique<QProgressDialog>(
        label, cancellable ? QStringLiteral("Cancel") : QString(), 0, steps, this);
    progress->setWindowTitle(QStringLiteral("Tender Report"));
    progress->setWindowModality(Qt::ApplicationModal);
    // QProgressDialog appears only when its estimate of the remaining work exceeds this many
    // milliseconds.
    progress->setMinimumDuration(PreparingProgressAfterMs);
    progress->setValue(0);
    return progress;
}

// --- the caret and the selection on the stored lines --------------------------------

QString CReportView::StoredLineString(std::size_t line) const
{
    // Stored lines are UTF-8; columns in a ReportLinePlace count UTF-16 units of this string.
    const std::string_view bytes = store.LineText(line);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

ReportLinePlace CReportView::StoredEnd() const
{
    // An empty store's end is the default place.
    if (store.Count() == 0) return {};
    return {store.Count() - 1, int(StoredLineString(store.Count() - 1).size())};
}

bool CReportView::HasSelection() const
{
    return ShowsStoredLines() ? storeAnchor != storeCaret : edit->textCursor().hasSelection();
}

void CReportView::ShowStoredCaret()
{
    if (!storeLayout) return;
    // The caret is drawn only while the blink is on and the text has focus; the selection is drawn
    // regardless.
    storeLayout->SetSelection(storeAnchor, storeCaret, caretOn && edit->hasFocus());
}

void CReportView::MoveStoredCaret(ReportLinePlace to, bool select)
{
    if (!storeLayout) return;
    storeCaret = to;
    if (!select) storeAnchor = to;
    caretOn = true;
    // Restarting the timer keeps the caret visible while it moves.
    if (caretBlink->isActive()) caretBlink->start();
    ShowStoredCaret();
    // Into view, as a text's caret is kept.
    const QRectF at = storeLayout->CaretRect(to);
    QScrollBar* down = edit->verticalScrollBar();
    const int height = edit->viewport()->height();
    // Vertically the caret is scrolled just into view; horizontally a quarter of the width is left
    // beyond it: width 800, scroll 0 and a caret right edge at 900 give 900 - 800 + 200 = 300.
    if (at.top() < down->value())
        down->setValue(int(at.top()));
    else if (at.bottom() > down->value() + height)
        down->setValue(int(std::ceil(at.bottom())) - height);
    QScrollBar* across = edit->horizontalScrollBar();
    const int width = edit->viewport()->width();
    if (at.left() < across->value())
        across->setValue(int(at.left()) - width / 4);
    else if (at.right() > across->value() + width)
        across->setValue(int(std::ceil(at.right())) - width + width / 4);
}

// Returns true for a key handled or ignored here; false only for an editing key on an editable
// report, which then needs the real text.
bool CReportView::StoreKeyPress(QKeyEvent* event)
{
    using Key = QKeySequence::StandardKey;
    if (event->matches(Key::Copy)) {
        OnEditCopy();
        return true;
    }
    if (event->matches(Key::SelectAll)) {
        storeAnchor = {};
        MoveStoredCaret(StoredEnd(), true);
        return true;
    }
    const ReportLinePlace at = storeCaret;
    // On an empty store the last line and the length are 0.
    const std::size_t last = store.Count() ? store.Count() - 1 : 0;
    const int length = store.Count() ? int(StoredLineString(at.Line).size()) : 0;
    // The place on another line at the x the caret keeps.
    const auto onLine = [&](std::size_t line) {
        // caretGoal keeps the x of the first vertical move, so a run of line and page moves keeps
        // the caret's column across short lines.
        if (caretGoal < 0) caretGoal = storeLayout->CaretRect(at).left();
        return storeLayout->PlaceAt(QPointF(caretGoal, storeLayout->LineTop(line) + 0.5));
    };
    const auto byPage = [&](bool down) {
        const int page = edit->viewport()->height();
        QScrollBar* bar = edit->verticalScrollBar();
        // The caret moves a page along with the scroll, to the line at its own height plus or
        // minus a viewport, clamped to the first and last line.
        const qreal y = storeLayout->CaretRect(at).center().y() + (down ? page : -page);
        bar->setValue(bar->value() + (down ? page : -page));
        const std::size_t line = y < 0 ? 0 : std::min(last, storeLayout->LineAt(y));
        return onLine(line);
    };
    struct Move
    {
        Key move, select;
    };
    static const Move moves[] = {
        {Key::MoveToNextChar, Key::SelectNextChar},
        {Key::MoveToPreviousChar, Key::SelectPreviousChar},
        {Key::MoveToNextWord, Key::SelectNextWord},
        {Key::MoveToPreviousWord, Key::SelectPreviousWord},
        {Key::MoveToNextLine, Key::SelectNextLine},
        {Key::MoveToPreviousLine, Key::SelectPreviousLine},
        {Key::MoveToStartOfLine, Key::SelectStartOfLine},
        {Key::MoveToEndOfLine, Key::SelectEndOfLine},
        {Key::MoveToStartOfDocument, Key::SelectStartOfDocument},
        {Key::MoveToEndOfDocument, Key::SelectEndOfDocument},
        {Key::MoveToNextPage, Key::SelectNextPage},
        {Key::MoveToPreviousPage, Key::SelectPreviousPage},
    };
    // Each pair is tried with its Shift variant first; the first match handles the key.
    for (const Move& m : moves) {
        const bool select = event->matches(m.select);
        if (!select && !event->matches(m.move)) continue;
        // On an empty store move keys are consumed without effect.
        if (store.Count() == 0) return true;
        const bool vertical = m.move == Key::MoveToNextLine || m.move == Key::MoveToPreviousLine ||
                              m.move == Key::MoveToNextPage || m.move == Key::MoveToPreviousPage;
        ReportLinePlace to = at;
        // Without Shift, a move by a character from a selection ends at its side.
        if (!select && storeAnchor != at && m.move == Key::MoveToNextChar)
            to = std::max(storeAnchor, at);
        else if (!select && storeAnchor != at && m.move == Key::MoveToPreviousChar)
            to = std::min(storeAnchor, at);
        else if (m.move == Key::MoveToNextChar)
            to = at.Column < length ? ReportLinePlace{at.Line, at.Column + 1}
                 : at.Line < last   ? ReportLinePlace{at.Line + 1, 0}
                                    : at;
        else if (m.move == Key::MoveToPreviousChar)
            to = at.Column > 0 ? ReportLinePlace{at.Line, at.Column - 1}
                 : at.Line > 0 ? ReportLinePlace{at.Line - 1, int(StoredLineString(at.Line - 1).size())}
                               : at;
        else if (m.move == Key::MoveToNextWord) {
            const QString text = StoredLineString(at.Line);
            int c = at.Column;
            if (c >= length && at.Line < last) {
                to = {at.Line + 1, 0};
            } else {
                // Skips the rest of the word, then the gap after it: in "AB  CD" from column 0 the
                // caret goes to 4.
                while (c < length && IsWordCharacter(text[c]))
                    ++c;
                while (c < length && !IsWordCharacter(text[c]))
                    ++c;
                to = {at.Line, c};
            }
        } else if (m.move == Key::MoveToPreviousWord) {
            if (at.Column == 0 && at.Line > 0) {
                to = {at.Line - 1, int(StoredLineString(at.Line - 1).size())};
            } else {
                const QString text = StoredLineString(at.Line);
                int c = at.Column;
                // Skips the gap before the caret, then the word: in "AB  CD" from column 6 the
                // caret goes to 4.
                while (c > 0 && !IsWordCharacter(text[c - 1]))
                    --c;
                while (c > 0 && IsWordCharacter(text[c - 1]))
                    --c;
                to = {at.Line, c};
            }
        } else if (m.move == Key::MoveToNextLine)
            to = at.Line < last ? onLine(at.Line + 1) : ReportLinePlace{at.Line, length};
        else if (m.move == Key::MoveToPreviousLine)
            to = at.Line > 0 ? onLine(at.Line - 1) : ReportLinePlace{0, 0};
        else if (m.move == Key::MoveToStartOfLine)
            to = {at.Line, 0};
        else if (m.move == Key::MoveToEndOfLine)
            to = {at.Line, length};
        else if (m.move == Key::MoveToStartOfDocument)
            to = {};
        else if (m.move == Key::MoveToEndOfDocument)
            to = StoredEnd();
        else if (m.move == Key::MoveToNextPage)
            to = byPage(true);
        else if (m.move == Key::MoveToPreviousPage)
            to = byPage(false);
        const qreal goal = caretGoal;
        MoveStoredCaret(to, select);
        // Vertical moves keep the column goal; any other move clears it.
        caretGoal = vertical ? goal : -1;
        // The ends of the report show its margins too.
        if (m.move == Key::MoveToStartOfDocument) edit->verticalScrollBar()->setValue(0);
        if (m.move == Key::MoveToEndOfDocument)
            edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
        return true;
    }
    // A key that changes the text needs the text (when the report may be
    // changed); any other does nothing here.
    const QString typed = event->text();
    const int key = event->key();
    const bool edits = key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Return ||
                       key == Qt::Key_Enter || key == Qt::Key_Tab || event->matches(Key::Paste) ||
                       event->matches(Key::Cut) || event->matches(Key::Undo) || event->matches(Key::Redo) ||
                       (!typed.isEmpty() && typed.front().isPrint());
    // An editing key on an editable report returns false, so the edit asks for the real text and
    // then handles it.
    if (edits && Editable()) return false;
    // Other keys are ignored so they reach the parent, while returning true keeps the edit from
    // completing the lines.
    event->ignore();
    return true;
}

void CReportView::StoreMouseEvent(QMouseEvent* event)
{
    if (!storeLayout || store.Count() == 0) return;
    // Viewport coordinates plus the scroll offsets give a point in the layout's own coordinates.
    const QPointF at(event->position().x() + edit->horizontalScrollBar()->value(),
                     event->position().y() + edit->verticalScrollBar()->value());
    const ReportLinePlace place = storeLayout->PlaceAt(at);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (event->button() != Qt::LeftButton) return;
        edit->setFocus(Qt::MouseFocusReason);
        // Shift+click extends the selection from its anchor; a plain click moves both ends.
        MoveStoredCaret(place, event->modifiers() & Qt::ShiftModifier);
        break;
    case QEvent::MouseMove:
        if (event->buttons() & Qt::LeftButton) MoveStoredCaret(place, true);
        break;
    case QEvent::MouseButtonDblClick: {
        if (event->button() != Qt::LeftButton) return;
        // The word under the pointer.
        const QString text = StoredLineString(place.Line);
        // A double click on a non-word character gives an empty selection at the pointer.
        int from = place.Column, to = place.Column;
        while (from > 0 && IsWordCharacter(text[from - 1]))
            --from;
        while (to < text.size() && IsWordCharacter(text[to]))
            ++to;
        storeAnchor = {place.Line, from};
        MoveStoredCaret({place.Line, to}, true);
        break;
    }
    default:
        break;
    }
    // Any mouse action ends a run of vertical key moves.
    caretGoal = -1;
}

void CReportView::ForSelectedParts(const std::function<void(std::size_t, const QString&)>& take) const
{
    // Places are ordered by line and then column, so the anchor may lie before or after the caret.
    const ReportLinePlace from = std::min(storeAnchor, storeCaret), to = std::max(storeAnchor, storeCaret);
    if (from == to) return;
    // Lines from the first through the last selected one, each cut to the selected columns; an
    // empty selection calls nothing.
    for (std::size_t line = from.Line; line <= to.Line; ++line) {
        const QString whole = StoredLineString(line);
        const int begin = line == from.Line ? from.Column : 0;
        const int end = line == to.Line ? to.Column : int(whole.size());
        take(line, whole.mid(begin, end - begin));
    }
}

QString CReportView::SelectedLinesText() const
{
    QString text;
    bool first = true;
    ForSelectedParts([&](std::size_t, const QString& part) {
        // Parts are joined with U+2029, as QTextCursor::selectedText joins blocks.
        if (!std::exchange(first, false)) text += QChar::ParagraphSeparator;
        text += part;
    });
    return text;
}

namespace {

// The UTF-8 bytes of a line before the place a text cursor counts in UTF-16 characters.
std::size_t BytesBefore(std::string_view line, int column)
{
    std::size_t at = 0;
    // Each UTF-16 unit of the column advances by one UTF-8 sequence, sized by its lead byte: for
    // "é1", bytes C3 A9 31, column 1 gives byte 2.
    for (int units = 0; at < line.size() && units < column; ++units) {
        const auto lead = static_cast<unsigned char>(line[at]);
        const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Beyond the basic plane a character counts twice.
        if (length == 4) ++units;
        // Clamped so a sequence cut short at the line's end cannot run past it.
        at = std::min(line.size(), at + length);
    }
    return at;
}

} // namespace

void CReportView::CopyStoredSelection()
{
    if (!HasSelection()) return;
    // Straight from the stored lines, as the text would give them: the
    // selected part of each, joined by '\n', with its format.
    const ReportLinePlace from = std::min(storeAnchor, storeCaret), to = std::max(storeAnchor, storeCaret);
    // Lines lie back to back in the store's bytes, so a line begins where the one before ends.
    const auto lineBegin = [&](std::size_t line) { return line == 0 ? 0 : store.Lines[line - 1].End; };
    const std::size_t first = BytesBefore(store.LineText(from.Line), from.Column);
    const std::size_t last = BytesBefore(store.LineText(to.Line), to.Column);
    const std::size_t count = to.Line - from.Line + 1;
    QByteArray text;
    // The exact size: the selected bytes plus one '\n' between lines. Lines "AB" and "CDE"
    // selected from (0,1) to (1,2) give 2 + 2 - 0 - 1 + 1 = 4 bytes, "B\nCD".
    text.reserve(qsizetype(lineBegin(to.Line) + last - lineBegin(from.Line) - first + count - 1));
    std::vector<ReportLinesMimeData::Line> lines;
    lines.reserve(count);
    const std::unique_ptr<QProgressDialog> progress =
        LinesProgress(QStringLiteral("Copying the report text..."), true, count, int(count / LinesSlice));
    for (std::size_t line = from.Line; line <= to.Line; ++line) {
        const std::string_view whole = store.LineText(line);
        const std::size_t begin = line == from.Line ? first : 0;
        const std::size_t end = line == to.Line ? last : whole.size();
        if (line != from.Line) text += '\n';
        text.append(whole.data() + begin, qsizetype(end - begin));
        // Each entry records the byte length reached after its line's part and that line's format
        // slot.
        lines.push_back({std::size_t(text.size()), std::size_t(store.Lines[line].Slot)});
        if (progress && (line - from.Line + 1) % LinesSlice == 0) {
            progress->setValue(progress->value() + 1);
            // The clipboard keeps what it held.
            if (progress->wasCanceled()) return;
        }
    }
    std::vector<QTextCharFormat> formats;
    // Every slot's format goes along, so the slots the lines name can be resolved by whatever
    // reads the copy.
    const int slotCount = fileFormats.empty() ? ReportLineStore::Slots : int(fileFormats.size());
    for (int slot = 0; slot < slotCount; ++slot)
        formats.push_back(SlotFormat(slot));
    QGuiApplication::clipboard()->setMimeData(new ReportLinesMimeData(
        std::move(text), std::move(lines), std::move(formats), ReportDocument()->defaultFont()));
}

bool CReportView::FindInLines(const FindOptions& o)
{
    // An empty search text or an empty store finds nothing.
    if (o.What.isEmpty() || store.Count() == 0) return false;
    const Qt::CaseSensitivity cs = o.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int length = int(o.What.size());
    // A match on one line, as a text finds it in one block: a whole word
    // has no letter or digit on either side.
    auto wholeWord = [&](const QString& text, int at) {
        // A whole-word match needs a non-letter, non-digit neighbour or a line end on each side;
        // underscores count as separators here.
        return !o.WholeWord || ((at == 0 || !text[at - 1].isLetterOrNumber()) &&
                                (at + length == text.size() || !text[at + length].isLetterOrNumber()));
    };
    auto findOn = [&](std::size_t line, int from, bool down) {
        const QString text = StoredLineString(line);
        if (down) {
            // Searching on from at + 1 also finds overlapping matches.
            for (int at = text.indexOf(o.What, from, cs); at >= 0; at = text.indexOf(o.What, at + 1, cs))
                if (wholeWord(text, at)) return at;
        } else {
            // A match that ends before from.
            for (int at = from - length; at >= 0; --at) {
                // Searching back from from - length finds only matches that end at or before from;
                // a match that fails the whole-word test is skipped by trying one place earlier.
                at = text.lastIndexOf(o.What, at, cs);
                if (at < 0) break;
                if (wholeWord(text, at)) return at;
            }
        }
        return -1;
    };
    // Down starts at the selection's end, up at its start, so a repeated find does not find the
    // current match again.
    const ReportLinePlace start =
        o.Down ? std::max(storeAnchor, storeCaret) : std::min(storeAnchor, storeCaret);
    const std::size_t count = store.Count();
    // To the end from the selection, then once round from the other end.
    for (std::size_t step = 0; step <= count; ++step) {
        const std::size_t line =
            o.Down ? (start.Line + step) % count : (start.Line + count - step % count) % count;
        // Every line after the first is searched whole, from its start when going down and from
        // its end going up.
        const int from = step == 0 ? start.Column : o.Down ? 0 : int(StoredLineString(line).size());
        const int at = findOn(line, from, o.Down);
        if (at >= 0) {
            storeAnchor = {line, at};
            MoveStoredCaret({line, at + length}, true);
            return true;
        }
    }
    return false;
}

std::optional<std::string> CReportView::StoredRtf() const
{
    // Stored lines give RTF only while shown with an open insertion and applied styles, so the RTF
    // is made without completing them.
    if (!StoreWritable()) return std::nullopt;
    return RtfOfLines(*ReportDocument(), store.Count(), store.Text.size(), StoredLine());
}

std::function<std::pair<std::string_view, const QTextCharFormat*>(std::size_t)>
CReportView::StoredLine() const
{
    // The function reads the store through this, so it holds only while the store is unchanged.
    return [this](std::size_t i) {
        return std::pair<std::string_view, const QTextCharFormat*>(store.LineText(i),
                                                                   &SlotFormat(store.Lines[i].Slot));
    };
}

bool CReportView::WriteStoredRtf(const std::function<bool(std::string_view)>& write) const
{
    if (!StoreWritable()) return false;
    return WriteRtfOfLines(*ReportDocument(), store.Count(), StoredLine(), write);
}

bool CReportView::StoredLinesToPrint(
    const QTextDocument*& text, std::size_t& count,
    std::function<std::pair<std::string_view, const QTextCharFormat*>(std::size_t)>& lineAt) const
{
    // The same condition as StoredRtf: without shown lines the caller prints the text itself.
    if (!StoreWritable()) return false;
    text = ReportDocument();
    count = store.Count();
    lineAt = StoredLine();
    return true;
}

bool CReportView::StoreWritable() const
{
    return storeLayout && insertion && !StylesPending;
}

bool CReportView::Editable() const
{
    // The stored lines are shown read-only, yet the text they go into is not.
    return ShowsStoredLines() ? !readOnlyBeforeStore : !edit->isReadOnly();
}

bool CReportView::HasText() const
{
    // Lines still in the store count as text, so the edit commands are on while a long print is
    // shown from them.
    return store.Count() > 0 || !ReportDocument()->isEmpty();
}

int CReportView::MeasureLineWidth(const std::string& text) const
{
    // The width is measured for Courier New or for the other face, by the report's format at the
    // time.
    return MeasureReportLine(text, FaceOf(CurrentFormat) == CourierNew);
}

bool CReportView::IsWiderThanWindow() const
{
    // A line up to 9 pixels wider than the viewport still counts as fitting.
    return MaxLineWidth > edit->viewport()->width() + 9;
}

void CReportView::SetReportFont(int kind)
{
    // The lines carry their styles already, so the text's format is not read
    // back from its last line: the report's own format is CurrentFormat.
    ReportFontSetting& display = TheReportFonts().DisplayFont;
    QTextCharFormat change;
    // Only kinds 4 (Courier New) and 5 (Lucida Console) change anything; any other kind returns at
    // once.
    if (kind == 4) {
        display.OutPrecision = 3;
        display.CharSet = 0;
        display.Height = CourierHeight;
        display.FaceName = "Courier New";
    } else if (kind == 5) {
        display.OutPrecision = 1;
        display.CharSet = 255;
        // A very wide report gets one added to Lucida's height value.
        display.Height = LucidaHeight + (VeryWideReport ? 1 : 0);
        display.FaceName = "Lucida Console";
    } else {
        return;
    }
    // The change carries only size and face, so bold, underline and colours of each line survive
    // it.
    change.setFontPointSize(PointsOfPixels(display.Height));
    SetFace(change, QString::fromStdString(display.FaceName));
    const bool wasCourier = FaceOf(CurrentFormat) == CourierNew;
    CurrentFormat.merge(change);
    // Headers are bold only in Courier New.
    ApplyFontChange(change, wasCourier && kind == 5);
    ReportDocument()->clearUndoRedoStacks();
    if (!insertion) edit->moveCursor(QTextCursor::Start);
}

void CReportView::ApplyFontChange(const QTextCharFormat& change, bool dropHeaderBold)
{
    QTextDocument* doc = ReportDocument();
    // The Base, colour and Title codes keep their own Arial font through a face change.
    auto keepsOwnFont = [](int code) {
        return code == ReportLineStyle::Base || code == ReportLineStyle::BaseNotBold ||
               code == ReportLineStyle::Red || code == ReportLineStyle::DarkBlue ||
               code == ReportLineStyle::DarkGreen || code == ReportLineStyle::Title;
    };
    // Headers losing their bold take the change with normal weight.
    QTextCharFormat header = change;
    header.setFontWeight(QFont::Normal);
    // The lines not yet in the text go in with the change made.
    for (int code = 0; code < StyledCodes; ++code)
        if (!keepsOwnFont(code))
            lineFormats[code].merge(dropHeaderBold && code == ReportLineStyle::Header ? header : change);
    // One format change per run of lines alike.
    QTextBlock block = doc->firstBlock();
    // Neighbouring blocks of the same kind are merged in one step: Header, RowOther, RowOther,
    // Base with headers losing bold give two merges, the Base line none.
    while (block.isValid()) {
        const int code = block.userState();
        auto kind = [&](int c) {
            return keepsOwnFont(c) ? 0 : (dropHeaderBold && c == ReportLineStyle::Header) ? 1 : 2;
        };
        const int k = kind(code);
        QTextBlock next = block.next();
        while (next.isValid() && kind(next.userState()) == k)
            next = next.next();
        if (k != 0) {
            QTextCursor c(doc);
            c.setPosition(block.position());
            // The last run stops before the text's final paragraph separator.
            c.setPosition(next.isValid() ? next.position() : doc->characterCount() - 1,
                          QTextCursor::KeepAnchor);
            c.mergeCharFormat(k == 1 ? header : change);
        }
        block = next;
    }
    // The format new text is typed and inserted in.
    edit->mergeCurrentCharFormat(change);
}

void CReportView::ApplyLineStyles()
{
    // The lines went in with their formats; what is left is the font choice
    // by the widest line.
    bool courier = FaceOf(CurrentFormat) == CourierNew;
    bool tooWide = false;
    if (IsWiderThanWindow()) {
        if (courier) {
            if (MaxLineWidth <= WideLimit) {
                SetReportFont(4);
            } else {
                SetReportFont(5);
                courier = false;
            }
        } else {
            VeryWideReport = MaxLineWidth > WideLimit;
            tooWide = MaxLineWidth > TooWideLimit;
            if (VeryWideReport || TheReportFonts().DisplayFont.Height != LucidaHeight) {
                SetReportFont(5);
                courier = false;
            }
        }
        WideReport = true;
    } else {
        // A report that fits the window is not wide, and no font is changed.
        WideReport = false;
    }
    // Only a Lucida report past TooWideLimit gets this warning.
    if (tooWide)
        AfxMessageBox(
            "This printout is far too wide for\nprinting or previewing !! The optimum\ncolumn count "
            "should equal 192 for\nprinting in LandScape mode. Reduce the\ncolumn widths from the "
            "\"Setup\"\nmenu command to a more suitable value.");
    // With an insertion open the caret is left alone; the text is not in the window.
    if (!insertion) edit->moveCursor(QTextCursor::Start);
}

// --- fonts ---------------------------------------------------------------------------

QFont CReportView::BodyFont() const
{
    // The mirror font serves only when mirroring is on and its font object exists; otherwise the
    // print font object, else one built from the stored setting.
    if (TheReportFonts().MirrorState && MirrorFontObject) return *MirrorFontObject;
    if (PrintFontObject) return *PrintFontObject;
    return FontFromSetting(TheReportFonts().PrintFont);
}

QFont CReportView::HeaderFontForPrint() const
{
    // Falls back to the stored setting when no header font object was built.
    return HeaderFontObject ? *HeaderFontObject : FontFromSetting(TheReportFonts().HeaderFont);
}

void CReportView::OnSelectTextFont()
{
    CompleteLines();
    ReportFontSetting f = TheReportFonts().DisplayFont;
    // A text document opens the dialog on the shared display font at its size in points; a
    // rich-text report on the report's own format.
    QFont initial = IsTextDocument() ? FontFromSetting(f) : CurrentFormat.font();
    if (IsTextDocument()) initial.setPointSizeF(PointsOfPixels(f.Height));
    QFontDialog dialog(initial, this);
    dialog.setWindowTitle(QStringLiteral("Font"));
    if (RunModal(dialog) == QDialog::Accepted) {
        const QFont chosen = dialog.selectedFont();
        QTextCharFormat format;
        // FontPropertiesSpecifiedOnly merges only what the chosen font sets, so other properties
        // of the text stay as they are.
        format.setFont(chosen, QTextCharFormat::FontPropertiesSpecifiedOnly);
        CurrentFormat.merge(format);
        ReportFontSetting chosenSetting = SettingFromFont(chosen, f);
        // Stored in screen pixels at the screen's dpi: 10 pt at 96 dpi gives 10*96/72 + 0.5 =
        // 13.83, truncated to 13, stored as -13.
        chosenSetting.Height = -static_cast<int>(chosen.pointSizeF() * ScreenDpi() / 72 + 0.5);
        if (IsTextDocument()) {
            TheReportFonts().DisplayFont = chosenSetting;
            // For a text document the mirror font follows the new display font, in printer units.
            RefreshMirrorFont();
        }
        // The chosen font goes on the selection and into the typing format; the report is marked
        // modified even without a selection.
        edit->textCursor().mergeCharFormat(format);
        edit->mergeCurrentCharFormat(format);
        edit->document()->setModified(true);
        TheReportFonts().FontSettingsChanged = 1;
    }
    edit->moveCursor(QTextCursor::Start);
}

namespace {

int ScaleHeight(int height, int toDpi, int fromDpi)
{
    // A zero or negative source dpi leaves the height unchanged.
    if (fromDpi <= 0) return height;
    // MulDiv rounds to the nearest.
    const long long n = static_cast<long long>(height) * toDpi;
    // Rounds half away from zero: -25 from 360 to 96 dpi gives (-2400 - 180) / 360 = -7, nearest
    // to -6.67.
    return static_cast<int>(n >= 0 ? (n + fromDpi / 2) / fromDpi : (n - fromDpi / 2) / fromDpi);
}

} // namespace

void CReportView::PrinterFontProcedure()
{
    CWaitCursor wait;
    ReportFonts& fonts = TheReportFonts();
    ReportFontSetting f;
    // The header font is used only when set; the mirror font in mirror mode; otherwise the print
    // font.
    if (HeaderFontMode && fonts.HeaderFont.IsSet())
        f = fonts.HeaderFont;
    else if (MirrorFontMode)
        f = fonts.MirrorFont;
    else
        f = fonts.PrintFont;

    // Print fonts are kept in the units of a 360-dpi printer page.
    const int printerDpi = 360;
    const int screenDpi = ScreenDpi();
    // The print and header fonts go through the dialog in screen units; mirror mode only converts,
    // with no dialog.
    if (!MirrorFontMode) {
        ReportFontSetting onScreen = f;
        onScreen.Height = ScaleHeight(f.Height, screenDpi, printerDpi);
        onScreen.Width = ScaleHeight(f.Width, screenDpi, printerDpi);
        QFont initial = FontFromSetting(onScreen);
        // The dialog lists installed families only: opened on a stored face
        // the machine lacks ("Arial") it picks a face of its own, without the
        // bold, and OK would store that. It opens on the installed family the
        // face's substitution stands for instead.
        initial.setFamily(QFontInfo(initial).family());
        // It also picks its style by name and its size in points: given the
        // installed face's own name for the style ("Book", where another face
        // says "Regular") and the size in points, it opens on the font as it is.
        initial.setStyleName(QFontInfo(initial).styleName());
        initial.setPointSizeF(std::abs(onScreen.Height) * 72.0 / screenDpi);
        QFontDialog dialog(initial, this);
        dialog.setWindowTitle(QStringLiteral("Font"));
        // The font the dialog opened on, compared with the result to tell whether the user changed
        // anything.
        const QFont opened = dialog.currentFont();
        if (RunModal(dialog) != QDialog::Accepted) return;
        const QFont chosen = dialog.selectedFont();
        // OK without a change keeps the stored font as it was: the dialog's
        // whole points would move its height on the way back.
        ReportFontSetting picked = f;
        if (chosen != opened) {
            picked = SettingFromFont(chosen, f);
            // Nor does another style alone change the stored size.
            if (chosen.pointSize() == opened.pointSize()) {
                picked.Height = f.Height;
                picked.Width = f.Width;
            } else {
                const int screenPixels = chosen.pixelSize() > 0
                                             ? chosen.pixelSize()
                                             : static_cast<int>(chosen.pointSizeF() * screenDpi / 72 + 0.5);
                // The new size is converted to screen pixels and then to 360-dpi printer units.
                picked.Height = ScaleHeight(-screenPixels, printerDpi, screenDpi);
                picked.Width = ScaleHeight(picked.Width, printerDpi, screenDpi);
            }
        }
        if (HeaderFontMode) {
            HeaderFontObject = FontFromSetting(picked);
            fonts.HeaderFont = picked;
        } else {
            PrintFontObject = FontFromSetting(picked);
            fonts.PrintFont = picked;
            // Choosing a print font turns mirroring off.
            fonts.MirrorState = 0;
        }
    } else {
        // The mirror font is the display font in screen pixels converted to printer units: -13 at
        // 96 dpi gives (-4680 - 48) / 96 = -49.
        f.Height = ScaleHeight(f.Height, printerDpi, screenDpi);
        f.Width = ScaleHeight(f.Width, printerDpi, screenDpi);
        MirrorFontObject = FontFromSetting(f);
        fonts.MirrorFont = f;
    }
}

void CReportView::OnSelectPrinterFont()
{
    PrinterFontProcedure();
}

void CReportView::OnSelectHeaderFont()
{
    // The header mode is set only for the one call, so a later print-font choice edits the print
    // font.
    HeaderFontMode = true;
    PrinterFontProcedure();
    HeaderFontMode = false;
}

void CReportView::OnMirrorDisplayFont()
{
    ReportFonts& fonts = TheReportFonts();
    // Turning mirroring on copies the display font into the mirror font; turning it off keeps the
    // mirror font.
    fonts.MirrorState = fonts.MirrorState ? 0 : 1;
    if (fonts.MirrorState) RefreshMirrorFont();
}

void CReportView::RefreshMirrorFont()
{
    // Mirror mode makes PrinterFontProcedure convert the copied display font to printer units
    // without opening a dialog.
    MirrorFontMode = true;
    TheReportFonts().MirrorFont = TheReportFonts().DisplayFont;
    PrinterFontProcedure();
    MirrorFontMode = false;
}
