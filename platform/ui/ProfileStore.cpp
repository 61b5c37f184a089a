/*
 * Keeps the program's profile values in an INI file through QSettings, keyed as section/entry.
 * Reads fall back to the caller's default when the key is absent or unreadable. Each write is
 * synced to disk at once unless BeginWrites holds it, in which case only the status is checked
 * until the outermost EndWrites syncs; the destructor syncs whatever is left.
 */
#include "platform/ui/ProfileStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

QString Q(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// QSettings gives back a hand-written 1,2,3 as a list; the program's lists
// are comma-separated text.
QString ValueText(const QVariant& value)
{
    // A value written as 1,2,3 comes back from QSettings as a string list; joining with commas
    // restores the text.
    if (value.metaType().id() == QMetaType::QStringList) return value.toStringList().join(',');
    return value.toString();
}

} // namespace

std::string CProfileStore::DefaultPath()
{
    // XDG_CONFIG_HOME counts only when it is absolute; otherwise the home directory's .config is
    // used, under the organisation's and application's names.
    QString base = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
    return (base + QLatin1Char('/') + QCoreApplication::organizationName() + QLatin1Char('/') +
            QCoreApplication::applicationName() + QStringLiteral(".ini"))
        .toStdString();
}

CProfileStore::CProfileStore() : CProfileStore(DefaultPath()) {}

CProfileStore::CProfileStore(const std::string& iniPath)
    : path(iniPath), settings(std::make_unique<QSettings>(Q(iniPath), QSettings::IniFormat))
{
}

CProfileStore::~CProfileStore()
{
    settings->sync();
}

std::string CProfileStore::Key(const std::string& section, const std::string& entry) const
{
    return section + "/" + entry;
}

int CProfileStore::GetProfileInt(const std::string& section, const std::string& entry, int defaultValue)
{
    const QVariant value = settings->value(Q(Key(section, entry)));
    if (!value.isValid()) return defaultValue;
    // As the profile functions read a number: leading blanks, a sign and the
    // digits that follow; what comes after them is not looked at.
    const std::string text = ValueText(value).toStdString();
    const char* begin = text.c_str();
    char* end = nullptr;
    // Cleared first so that ERANGE can only come from this strtol.
    errno = 0;
    const long number = std::strtol(begin, &end, 10);
    // Text with no leading number, such as "abc", or a number beyond int, such as 3000000000 where
    // long is 64-bit, gives the default; "42px" gives 42.
    if (end == begin || errno == ERANGE || number < INT_MIN || number > INT_MAX) return defaultValue;
    return static_cast<int>(number);
}

bool CProfileStore::WriteProfileInt(const std::string& section, const std::string& entry, int value)
{
    settings->setValue(Q(Key(section, entry)), value);
    return heldWrites ? settings->status() == QSettings::NoError : Sync();
}

std::string CProfileStore::GetProfileString(const std::string& section, const std::string& entry,
                                            const std::string& defaultValue)
{
    const QVariant value = settings->value(Q(Key(section, entry)));
    if (!value.isValid()) return defaultValue;
    return ValueText(value).toStdString();
}

bool CProfileStore::WriteProfileString(const std::string& section, const std::string& entry,
                                       const std::string& value)
{
    settings->setValue(Q(Key(section, entry)), Q(value));
    return heldWrites ? settings->status() == QSettings::NoError : Sync();
}

bool CProfileStore::HasProfileValue(const std::string& section, const std::string& entry)
{
    return settings->contains(Q(Key(section, entry)));
}

bool CProfileStore::Sync()
{
    settings->sync();
    return settings->status() == QSettings::NoError;
}

void CProfileStore::BeginWrites()
{
    ++heldWrites;
}

bool CProfileStore::EndWrites()
{
    // Holds nest: only the outermost EndWrites syncs, and an EndWrites with no hold open also
    // syncs.
    if (heldWrites > 0 && --heldWrites > 0) return settings->status() == QSettings::NoError;
    return Sync();
}
