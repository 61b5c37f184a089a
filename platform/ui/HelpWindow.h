#pragma once
// The help window: shows the page of a help context number. Pages are HTML
// files named <context>.html under the page root (the program's resources,
// ":/help"); a context without a page shows index.html. One window serves
// the whole run.
//
// A form or dialog names its context once (SetHelpContext); F1 then shows
// that page wherever the focus is inside it, and the index where the window
// has none; Shift+F1 starts context help, in which the next click shows the
// page of the window clicked.

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

#include <QPointer>
#include <QRect>
#include <QString>
#include <QTextBrowser>

class CHelpWindow : public QTextBrowser
{
    Q_OBJECT
public:
    explicit CHelpWindow(QWidget* parent = nullptr);

    // Shows the context's page (or the index); false when neither exists.
    bool ShowContext(unsigned context);
    // The page file a context resolves to, empty when none.
    static QString PageFor(unsigned context);

    static void SetPageRoot(const QString& root); // default ":/help"
    static QString PageRoot();
    // The shared window, made on first use.
    static CHelpWindow* Instance();

    // A modal dialog blocks every window but its own children, so help asked
    // for while one is open becomes its child until it closes.
    void StandBy(QWidget* modal);
    // Stands wholly on the screen, frame and all, beside the window it
    // explains: placed anew when it was hidden or stands over that window,
    // else kept where the user left it.
    void PlaceBeside(const QWidget* explained);

    // A window's outer rectangle of the given size on the area, beside the
    // rectangle to keep clear (right, left, below, above); where none has
    // room, the place on the area that covers least of it.
    static QRect PlaceOuter(const QRect& area, QSize outer, const QRect& clear);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> owner;
};

// Shows and raises the shared help window on the context's page.
bool ShowHelp(unsigned context);

void SetHelpContext(QWidget* window, unsigned context);
// The context of the widget or of the nearest widget above it within its
// window; 0 (the index) when none names one.
unsigned HelpContextOf(const QWidget* widget);

// F1 and Shift+F1 in every window of the run, the modal dialogs' included.
// Installed once; a window's own F1 command (a shortcut) comes first.
void InstallHelpKeys();
// Context help: the next click shows the page of the window clicked, and is
// not passed on; Esc leaves it without help.
void EnterContextHelp();
bool InContextHelp();
