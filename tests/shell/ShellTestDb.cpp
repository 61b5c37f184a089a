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
        CDaoTableDef def(&db);
        def.Create(name);
        for (const auto& column : columns) {
            CDaoFieldInfo info;
            info.m_strName = column.name;
            info.m_nType = column.type;
            info.m_lSize = column.type == dbText ? column.size : 0;
            info.m_lAttributes = dbUpdatableField | (column.type == dbText ? dbVariableField : dbFixedField);
            info.m_bAllowZeroLength = true;
            info.m_strDefaultValue = column.defaultValue;
            def.CreateField(info);
        }
        def.Append();
    }
    if (!password.empty()) db.NewPassword("", password);
    db.Close();
}

void AddRow(const std::string& path, const std::string& table, const std::vector<std::string>& values,
            const std::string& password)
{
    CDaoDatabase db;
    db.Open(path, false, false, ";pwd=" + password);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM " + table);
    rs.AddNew();
    for (int i = 0; i < static_cast<int>(values.size()); ++i)
        if (values[i] != "NULL") rs.SetFieldValue(i, COleVariant(values[i]));
    rs.Update();
    rs.Close();
    db.Close();
}

std::vector<std::pair<std::string, std::vector<TestColumn>>> DataTables()
{
    const char* names[] = {"Supplier",       "Client",        "Materials", "Components",
                           "LabourSkill",    "PlantList",     "Projects",  "MaterialBillList",
                           "LabourBillList", "PlantBillList", "Sundries"};
    std::vector<std::pair<std::string, std::vector<TestColumn>>> tables;
    for (int i = 0; i < 11; ++i)
        tables.push_back(
            {names[i],
             {{"Name", dbText, 50, ""}, {"TableID", dbLong, 0, std::to_string(TableRole::First + i)}}});
    return tables;
}

bool SetImmutable(const std::string& path, bool on)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}
