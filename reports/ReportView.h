#pragma once
// The view of a report: the report text in a text control, the engine's lines
// arriving one at a time with their style codes, the styles applied once the
// print has returned, and the four report fonts of the run.

#include "platform/ui/View.h"
#include "reports/ReportFinder.h"
#include "reports/ReportLinesLayout.h"
#include "reports/core/ReportFonts.h"
#include "reports/core/ReportHost.h"

#include <QFont>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CReportFinder;
struct ReportFileLines;
class QProgressDialog;
class QTimer;
class QMimeData;
class QTextDocument;

// The view's text control; it tells the view before it paints.
class CReportEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit CReportEdit(QWidget* parent);

signals:
    void aboutToPaint();
    void rightButtonDown();
    // Before a key that changes the text is handled: the whole text must be
    // there to edit it. The lines still shown after it: cancelled.
    void wholeTextNeeded();

public:
    // The window shows the print's stored lines, not a text: the view moves
    // the caret and the selection on them (StoreKey is true for a key it
    // took, one that changes nothing), and handles the mouse.
    bool ShowsStore = false;
    std::function<bool(QKeyEvent*)> StoreKey;
    std::function<void(QMouseEvent*)> StoreMouse;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Zooming changes the text's font: the text must be there.
    void wheelEvent(QWheelEvent* event) override;
    // Pastes and drops go through ReportClipboard: text and rich text, no
    // pictures. Dragged files are not text: they are left to the main window.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

class CReportView : public CView, public ReportOutput, public FindableLines
{
    Q_OBJECT
public:
    explicit CReportView(QWidget* parent = nullptr);
    ~CReportView() override;

    // ReportOutput: one engine line, inserted at the end of the text in the
    // insertion format; its style is recorded on its own text block.
    int ReportKind() const override { return ReportListKind; }
    void AddReportLine(const std::string& text, int lineIndex, int style) override;
    // The engine's print begins and ends: the styles wait for its end.
    void BeginReport() override;
    void EndReport() override;

    // Runs once the lines of a print have arrived (before the next paint).
    void ApplyPendingStyles();
    void ApplyLineStyles();
    // 4 Courier New, 5 Lucida Console, over the whole text.
    void SetReportFont(int kind);
    int MeasureLineWidth(const std::string& text) const;
    bool IsWiderThanWindow() const;
    void ReadWholeTextFormat();

    // Font commands.
    void OnSelectTextFont();
    void OnSelectPrinterFont();
    void OnSelectHeaderFont();
    void OnMirrorDisplayFont();
    void RefreshMirrorFont();

    // The font printed text documents use: the mirror font while the mirror
    // is on, else the print font (a default when it cannot be made).
    QFont BodyFont() const;
    QFont HeaderFontForPrint() const;

    void OnInitialUpdate() override;

    CReportEdit* Edit() const { return edit; }
    CReportFinder* Finder() const { return finder; }
    // The report's whole text: the lines of a print still only shown from
    // the store are put in first.
    QTextDocument* TextDocument() const;
    // A long print's lines are shown from the store they arrived in until
    // something needs the text: this puts them in, keeping the line at the
    // top of the window and the caret and selection made on the lines, with
    // progress when that takes a while. cancellable: the progress has Cancel
    // (for an edit, which may be given up); false when it was cancelled.
    bool CompleteLines(bool cancellable = false);
    // Putting the lines in shows its progress once it has taken this long.
    int PreparingProgressAfterMs = 1000;
    bool ShowsStoredLines() const { return storeLayout != nullptr; }
    const ReportLinesLayout* StoredLinesLayout() const { return storeLayout; }
    // The report file's RTF written from the store while it is shown (the
    // same bytes the text would give), or nothing.
    std::optional<std::string> StoredRtf() const;
    // The same bytes handed to write a piece at a time; false when there is
    // no store shown, write refuses, or the lines cannot be written so.
    bool WriteStoredRtf(const std::function<bool(std::string_view)>& write) const;
    std::size_t StoredTextBytes() const { return ShowsStoredLines() ? store.Text.size() : 0; }
    // The stored lines to print straight from: the empty text they go into,
    // and each line with its format. False when no store is shown.
    bool StoredLinesToPrint(
        const QTextDocument*& text, std::size_t& count,
        std::function<std::pair<std::string_view, const QTextCharFormat*>(std::size_t)>& lineAt) const;
    // The lines shown from the store, and the format line i is set in.
    const ReportLineStore& StoredLines() const { return store; }
    const QTextCharFormat& StoredLineFormat(std::size_t i) const { return SlotFormat(store.Lines[i].Slot); }
    bool HasText() const;
    // Text is selected, in the text or on the stored lines shown.
    bool HasSelection() const;
    // The caret and the selection on the stored lines shown.
    ReportLinePlace StoredCaret() const { return storeCaret; }
    ReportLinePlace StoredAnchor() const { return storeAnchor; }

    // FindableLines: the stored lines shown.
    bool LinesShown() const override { return ShowsStoredLines(); }
    QString SelectedLinesText() const override;
    bool FindInLines(const FindOptions& options) override;
    bool LinesIntoText() override { return CompleteLines(true); }
    // Whether the user may change the report's text.
    bool Editable() const;
    bool IsTextDocument() const { return !IsRtf; }

    // Conversions between the settings' font description and Qt's.
    static QFont FontFromSetting(const ReportFontSetting& setting);
    static ReportFontSetting SettingFromFont(const QFont& font, const ReportFontSetting& base);

    bool HeaderFontMode = false;
    bool MirrorFontMode = false;
    bool ScrollBarShown = false;
    bool UnderlineRows = false;
    bool StylesPending = false;
    bool WideReport = false;
    bool FixedFontCopy = true;
    bool VeryWideReport = false;
    int MaxLineWidth = 0;
    const int WideLimit = 860;
    const int TooWideLimit = 1206;
    const int CourierHeight = -11;
    const int LucidaHeight = -8;
    QTextCharFormat CurrentFormat;
    QTextCharFormat BaseFormat;
    bool IsRtf = true;
    bool NewReport = true;
    bool WordDocument = false;
    int ReportListKind = -1;
    ReportFontSetting ViewFont;
    std::optional<QFont> PrintFontObject, HeaderFontObject, MirrorFontObject;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void OnCreate();
    void OnTextChange();
    void OnEditCopy();
    void OnEditCut();
    void MapEditCommands();
    int ScreenDpi() const;
    // Height of a font setting as a point size on this screen (whole twips).
    double PointsOfPixels(int pixels) const;
    QTextCharFormat FormatFromFont(const ReportFontSetting& font) const;
    void ApplyToWholeText(const QTextCharFormat& format, bool merge);
    void PrinterFontProcedure();

    void BeginInsertion();
    void EndInsertion();
    // The text the lines go into, in or out of the window.
    QTextDocument* ReportDocument() const;
    // Lines [from, to) of the print's store, each in its style's format.
    void InsertLines(QTextCursor& cursor, std::size_t from, std::size_t to) const;
    void ShowStore();
    // Whether the report file can be written from the store as it is shown.
    bool StoreWritable() const;
    // Line i of the store and the format it goes in with.
    std::function<std::pair<std::string_view, const QTextCharFormat*>(std::size_t)> StoredLine() const;
    void QueueApply();
    // The format a line of this style code goes in with.
    const QTextCharFormat& LineFormat(int style) const;
    // The format of a slot of the store: a print's style code, or a report file's own format.
    const QTextCharFormat& SlotFormat(int slot) const;
    // A long report file's lines, shown as a print's.
    void ShowFileLines(ReportFileLines& lines);
    // A change of the report's font on every line set in it: the lines of
    // the base codes keep their own face and size.
    void ApplyFontChange(const QTextCharFormat& change, bool dropHeaderBold);

    // The caret and the selection on the stored lines.
    bool StoreKeyPress(QKeyEvent* event);
    void StoreMouseEvent(QMouseEvent* event);
    // The caret to a place, the anchor with it unless the selection grows.
    void MoveStoredCaret(ReportLinePlace to, bool select);
    void ShowStoredCaret();
    QString StoredLineString(std::size_t line) const;
    ReportLinePlace StoredEnd() const;
    void CopyStoredSelection();
    // Work on the stored lines goes a slice of lines at a time; a long run
    // of it shows its progress once it has taken PreparingProgressAfterMs
    // (none for fewer lines: nothing then).
    static constexpr std::size_t LinesSlice = 8192;
    std::unique_ptr<QProgressDialog> LinesProgress(const QString& label, bool cancellable, std::size_t lines,
                                                   int steps);
    // Each line of the selection on the stored lines with its selected part, in order.
    void ForSelectedParts(const std::function<void(std::size_t line, const QString& part)>& take) const;

    CReportEdit* edit = nullptr;
    CReportFinder* finder = nullptr;
    bool applyQueued = false;
    bool engineRunning = false;
    // The engine's lines go in as one edit of the text, each line in its
    // final format, while the text is out of the window and has no layout:
    // it is laid out when shown, the first screen at once and the rest in
    // the background.
    std::optional<QTextCursor> insertion;
    QPointer<QTextDocument> detached;
    std::unique_ptr<QTextDocument> placeholder;
    static constexpr int StyledCodes = ReportLineStore::StyledCodes;
    QTextCharFormat lineFormats[StyledCodes];
    bool formatsCourier = false;

    // A print's lines as the engine gives them, until they are in the text:
    // taking a line costs no more than keeping its bytes, and the styles and
    // fonts are settled before any is laid out. A long print is shown from
    // here, through a layout that draws only the lines in view.
    ReportLineStore store;
    std::unique_ptr<QTextDocument> storeShown;
    ReportLinesLayout* storeLayout = nullptr;
    bool readOnlyBeforeStore = false;
    // The text held lines before this print's: it takes them at once.
    bool textBeforeLines = false;
    // The store holds a report file's lines, in the file's own formats: the
    // report is not changed by putting them into the text.
    std::vector<QTextCharFormat> fileFormats;
    // Where the lines began in the text, so that a cancelled completion
    // takes them out again.
    int insertionStart = 0;
    // The caret on the stored lines, the other end of the selection, the
    // x the caret keeps going up and down, and its blink.
    ReportLinePlace storeCaret, storeAnchor;
    qreal caretGoal = -1;
    bool caretOn = false;
    QTimer* caretBlink = nullptr;
};
