/*
 * Thin wrappers over Qt and POSIX for the user's name, locale formats, addresses and child
 * programs, each taking and giving std::string so callers need no Qt types.
 */
#include "platform/ui/Services.h"

#include <QDate>
#include <QDesktopServices>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

std::string GetLoginName()
{
    // The effective user, as the system knows it; not $USER, which anyone can set.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return pw->pw_name;
    return {};
}

RegionalFormats GetRegionalFormats(int sampleYear, int sampleMonth, int sampleDay)
{
    const QLocale locale = QLocale::system();
    RegionalFormats f;
    f.decimalPoint = locale.decimalPoint().toStdString();
    f.groupSeparator = locale.groupSeparator().toStdString();
    f.currencySymbol = locale.currencySymbol(QLocale::CurrencySymbol).toStdString();
    // Formatting a fixed amount captures the locale's whole currency pattern: sign, symbol place,
    // grouping and two decimals.
    f.currencyPositive = locale.toCurrencyString(1234.5, QString(), 2).toStdString();
    f.currencyNegative = locale.toCurrencyString(-1234.5, QString(), 2).toStdString();
    const QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
    const QString positive = QString::fromStdString(f.currencyPositive);
    // The symbol comes first when it stands no later than the first digit: in "R1,234.50" it is at
    // 0 and the digit at 1, so true; in "1.234,50 €" the digit comes first, so false. No symbol
    // counts as first.
    f.currencySymbolFirst = symbol.isEmpty() || positive.indexOf(symbol) <= positive.indexOf('1');
    f.shortDateFormat = locale.dateFormat(QLocale::ShortFormat).toStdString();
    f.shortDateSample =
        locale.toString(QDate(sampleYear, sampleMonth, sampleDay), QLocale::ShortFormat).toStdString();
    return f;
}

bool IsOpenableAddress(const std::string& address)
{
    // Surrounding blanks are dropped; StrictMode makes a malformed address invalid instead of
    // repairing it.
    const QUrl url(QString::fromStdString(address).trimmed(), QUrl::StrictMode);
    if (!url.isValid()) return false;
    // Lowercased, so "HTTPS:" is accepted like "https:".
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto")) return !url.path().isEmpty();
    // http and https need a host, so "http:" alone is refused.
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool OpenAddress(const std::string& address)
{
    if (!IsOpenableAddress(address)) return false;
    // Parsed the same way as in the check, so the address that was checked is the one opened.
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(address).trimmed(), QUrl::StrictMode));
}

std::string FindProgram(const std::string& program)
{
    // An empty name is not looked up.
    if (program.empty()) return {};
    return QStandardPaths::findExecutable(QString::fromStdString(program)).toStdString();
}

int RunProgram(const std::string& program, const std::vector<std::string>& arguments, int timeoutMs,
               std::string* output)
{
    if (program.empty()) return -1;
    QStringList args;
    for (const auto& a : arguments)
        args << QString::fromStdString(a);
    auto* process = new QProcess;
    // Only standard output is captured; the program's error output goes to this process's own.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QString::fromStdString(program), args);
    // A failed start and a timeout both end here.
    if (!process->waitForStarted() || !process->waitForFinished(timeoutMs)) {
        // Not running means it never started or has already ended, so the object can be deleted
        // now.
        if (process->state() == QProcess::NotRunning) {
            delete process;
            return -1;
        }
        // Still running: it goes on by itself, and the object with it.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return -1;
    }
    if (output) *output = process->readAllStandardOutput().toStdString();
    // A crash gives -1, like a failed start.
    const int code = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    delete process;
    return code;
}

bool StartDetached(const std::string& program, const std::vector<std::string>& arguments)
{
    if (program.empty()) return false;
    QStringList args;
    for (const auto& a : arguments)
        args << QString::fromStdString(a);
    // QProcess runs the program itself: no shell ever sees the arguments.
    return QProcess::startDetached(QString::fromStdString(program), args);
}
