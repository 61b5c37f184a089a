#pragma once
// The help window: shows the page of a help context number. Pages are HTML
// files named <context>.html under the page root (the program's resources,
// ":/help"); a context without a page shows index.html. One window serves
// the whole run.

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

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
};

// Shows and raises the shared help window on the context's page.
bool ShowHelp(unsigned context);
