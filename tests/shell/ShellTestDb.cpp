/*
 * Builds small real database files for the shell's tests and can lock a file against change.
 * MakeDatabase creates a file, adds each table from its column list, optionally sets a password
 * and closes it. AddRow reopens the file with that password to append one row of texts, and
 * DataTables supplies the eleven role tables to pass to MakeDatabase. SetImmutable works on any
 * path through the Linux inode flags. Every helper closes what it opens, so tests can hand the
 * file straight to the program.
 */
#include "ShellTestDb.h"

#include "app/core/Roles.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

void MakeDatabase(const std::string& path,
                  const std::vector<std::pair<std::string, std::vector<TestColumn>>>& tables,
                  const std::string& password)
{
    CDaoDatabase db;
    db.Create(path);
    for (const auto& [name, columns] : tables) {
        std::vector<TestField> fields;
        // Only text columns carry a size; every other type gets 0.
        for (const auto& c : columns)
            fields.push_back(
                {c.name, c.type, c.type == dbText ? c.size : 0, AttributesOf(c.type), c.defaultValue});
        CreateTable(db, name, fields);
    }
    // The password is changed from none, and only when one is given.
    if (!password.empty()) db.NewPassword("", password);
    db.Close();
}

void AddRow(const std::string& path, const std::string& table, const std::vector<std::string>& values,
            const std::string& password)
{
    CDaoDatabase db;
    // The password goes in the connect string, so it must match the one given to MakeDatabase.
    db.Open(path, false, false, ";pwd=" + password);
    AppendRow(db, table, values, NullText::KeepsDefault);
    db.Close();
}

std::vector<std::pair<std::string, std::vector<TestColumn>>> DataTables()
{
    const char* names[] = {"Supplier",       "Client",        "Materials", "Components",
                           "LabourSkill",    "PlantList",     "Projects",  "MaterialBillList",
                           "LabourBillList", "PlantBillList", "Sundries"};
    std::vector<std::pair<std::string, std::vector<TestColumn>>> tables;
    // The roles follow the order of the names, so Supplier's TableID defaults to TableRole::First
    // and Client's to TableRole::First + 1.
    for (int i = 0; i < 11; ++i)
        tables.push_back(
            {names[i],
             {{"Name", dbText, 50, ""}, {"TableID", dbLong, 0, std::to_string(TableRole::First + i)}}});
    return tables;
}

bool SetImmutable(const std::string& path, bool on)
{
    // The descriptor is only used for the flag ioctls, so reading rights are enough.
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    // The current flags are read first so that only the immutable bit changes and the others are
    // written back as they were.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        // Setting or clearing the bit fails without the right privilege or on a file system
        // without the flag, and false is returned.
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}
