// Reads every #include of the program's folders and checks the arrows
// between folders: each goes down the layers, the */core/ folders stay free
// of Qt, of SQLite and of the database layer, and folders side by side (of one
// rank) include nothing of each other, so no two folders can include each
// other. The root is an include folder of every library, so a wrong include
// builds: this test is what refuses it.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Higher includes lower. Folders of one rank stand side by side: neither
// includes the other.
const std::map<std::string, int> FolderRanks = {
    {"shell", 70},
    {"shell/core", 69},
    {"forms/masterdata", 60},
    {"forms/masterdata/core", 59},
    {"forms/tender", 60},
    {"forms/tender/core", 59},
    {"forms/framework", 50},
    {"forms/framework/core", 49},
    {"reports", 40},
    {"reports/core", 39},
    {"app", 30},
    {"app/core", 29},
    {"platform/ui", 20},
    {"platform/dao", 10},
    // Plain C++ below both the core folders and the database layer.
    {"platform/core", 5},
};

const char* const ProgramFolders[] = {"shell", "forms", "reports", "app", "platform"};

bool IsCore(const std::string& folder)
{
    return folder.size() >= 5 && folder.compare(folder.size() - 5, 5, "/core") == 0;
}

// A core folder belongs with the folder around it, where that is one of the
// layers (platform/core stands alone).
std::string SubsystemOf(const std::string& folder)
{
    if (!IsCore(folder)) return folder;
    const std::string around = folder.substr(0, folder.size() - 5);
    return FolderRanks.count(around) ? around : folder;
}

struct Include
{
    std::string File; // relative to the root
    int Line;
    bool Quoted;        // "..." rather than <...>
    std::string Target; // as written; empty when it is not a plain name
};

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Every kind the compiler reads as C or C++, and the kinds of files made only
// to be included: a header is caught whatever it is called.
bool IsSource(const fs::path& file)
{
    static const std::set<std::string> kinds = {
        ".c",   ".cc",  ".cp",  ".cpp", ".cxx", ".c++", ".h",   ".hh",  ".hp",   ".hpp",
        ".hxx", ".h++", ".inl", ".inc", ".ipp", ".tpp", ".tcc", ".ixx", ".cppm",
    };
    std::string ext = file.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return kinds.count(ext) > 0;
}

std::vector<Include> ReadIncludes(const fs::path& root)
{
    // An #include, #include_next or __has_include in any spacing; a target
    // that is not a plain "..." or <...> name (a macro) is kept with an empty
    // target, since what it names cannot be checked.
    static const std::regex directive(R"(^\s*#\s*include(?:_next)?\b(.*))");
    static const std::regex hasInclude(R"(__has_include(?:_next)?\s*\(\s*([<"])([^>"]+)[>"])");
    static const std::regex name(R"(^\s*([<"])([^>"]+)[>"])");
    std::vector<Include> out;
    for (const char* top : ProgramFolders) {
        if (!fs::exists(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            std::string line;
            int number = 0;
            while (std::getline(in, line)) {
                const int first = ++number;
                // A directive may go on over lines that end in a backslash.
                std::string next;
                while (!line.empty() && line.back() == '\\' && std::getline(in, next)) {
                    line.pop_back();
                    line += next;
                    ++number;
                }
                std::smatch m;
                if (std::regex_search(line, m, directive)) {
                    const std::string rest = m[1];
                    if (std::regex_search(rest, m, name))
                        out.push_back({file, first, m[1] == "\"", m[2]});
                    else
                        out.push_back({file, first, false, std::string()});
                    continue;
                }
                for (auto it = std::sregex_iterator(line.begin(), line.end(), hasInclude);
                     it != std::sregex_iterator(); ++it)
                    out.push_back({file, first, (*it)[1] == "\"", (*it)[2]});
            }
        }
    }
    return out;
}

// Qt's headers by their names: QString, QtCore/..., the lowercase qglobal.h
// kind and what moc and uic make.
bool IsQtHeader(const std::string& target)
{
    const std::string name = FileNameOf(target);
    return target.rfind("Q", 0) == 0 ||
           (name.rfind("q", 0) == 0 && name.size() > 2 && name.compare(name.size() - 2, 2, ".h") == 0) ||
           name.rfind("moc_", 0) == 0 || name.rfind("ui_", 0) == 0 ||
           (name.size() > 4 && name.compare(name.size() - 4, 4, ".moc") == 0);
}

bool IsSqliteHeader(const std::string& target)
{
    return FileNameOf(target).rfind("sqlite", 0) == 0;
}

bool IsProgramPath(const std::string& path)
{
    for (const char* top : ProgramFolders)
        if (path.rfind(std::string(top) + "/", 0) == 0) return true;
    return false;
}

// The file an include names, as a path from the root when it is one of the
// program's, else as written. A quoted name is looked for beside the including
// file first, as the compiler does; since the root is an include folder of
// every library, any other name under a program folder reaches that folder.
std::string Resolved(const fs::path& root, const Include& inc)
{
    if (inc.Quoted) {
        const fs::path beside = fs::path(FolderOf(inc.File)) / inc.Target;
        if (fs::exists(root / beside)) return beside.lexically_normal().generic_string();
    }
    return fs::path(inc.Target).lexically_normal().generic_string();
}

// Every broken rule of the tree at root, one line each; empty when it holds.
std::vector<std::string> LayerViolations(const fs::path& root)
{
    std::vector<std::string> problems;
    std::set<std::string> unplaced;
    for (const Include& inc : ReadIncludes(root)) {
        const std::string from = FolderOf(inc.File);
        const std::string where = inc.File + ":" + std::to_string(inc.Line) + " includes " + inc.Target;
        if (!FolderRanks.count(from)) {
            if (unplaced.insert(from).second)
                problems.push_back(from + " has no place in the layers (" + inc.File + ")");
            continue;
        }
        if (inc.Target.empty()) {
            problems.push_back(inc.File + ":" + std::to_string(inc.Line) +
                               ": an include whose file cannot be read from its text");
            continue;
        }
        const std::string path = Resolved(root, inc);
        if (path.rfind("../", 0) == 0) {
            problems.push_back(where + ": not a folder of the layers");
            continue;
        }
        if (!IsProgramPath(path)) {
            if (IsCore(from) && IsQtHeader(path))
                problems.push_back(where + ": Qt in a core folder");
            else if (IsCore(from) && IsSqliteHeader(path))
                problems.push_back(where + ": SQLite in a core folder");
            continue;
        }
        const std::string to = FolderOf(path);
        if (to == from) continue;
        if (!FolderRanks.count(to)) {
            problems.push_back(where + ": not a folder of the layers");
            continue;
        }
        if (IsCore(from) && !IsCore(to)) {
            problems.push_back(where + ": a core folder uses only core folders");
            continue;
        }
        if (FolderRanks.at(to) > FolderRanks.at(from))
            problems.push_back(where + ": goes up the layers");
        else if (SubsystemOf(from) != SubsystemOf(to) &&
                 FolderRanks.at(SubsystemOf(from)) == FolderRanks.at(SubsystemOf(to)))
            problems.push_back(where + ": a subsystem of the same rank");
    }
    return problems;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& l : lines)
        out += l + "\n";
    return out;
}

TEST(LayersTest, EveryIncludeOfTheProgramGoesDownTheLayers)
{
    const char* source = std::getenv("PARLOWEN_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "PARLOWEN_SOURCE_DIR is not set";
    ASSERT_FALSE(ReadIncludes(source).empty()) << "no sources found under " << source;
    const auto problems = LayerViolations(source);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

class LayerRulesTest : public ::testing::Test
{
protected:
    fs::path root = fs::temp_directory_path() / ("layers-" + std::to_string(::getpid()));
    void SetUp() override { fs::remove_all(root); }
    void TearDown() override { fs::remove_all(root); }
    void Write(const std::string& file, const std::string& text)
    {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    }
    struct Case
    {
        const char* file;
        const char* text;
        const char* expected;
    };
    // Plants each case's file, then finds each expected report, and none that
    // starts with a file named in fine.
    template <size_t N> void ExpectEachReported(const Case (&cases)[N], const std::vector<std::string>& fine)
    {
        for (const auto& c : cases)
            Write(c.file, c.text);
        const auto problems = LayerViolations(root);
        for (const auto& c : cases) {
            bool found = false;
            for (const auto& p : problems)
                found = found || p.find(c.expected) != std::string::npos;
            EXPECT_TRUE(found) << c.expected << "\nreported:\n" << Joined(problems);
        }
        for (const auto& p : problems)
            for (const auto& f : fine)
                EXPECT_NE(p.rfind(f, 0), 0u) << p;
    }
};

TEST_F(LayerRulesTest, ReportsEachWrongArrowAndCircle)
{
    Write("app/core/Fine.h", "#include <string>\n");
    Write("forms/framework/Grid.cpp", "#include \"app/core/Fine.h\"\n#include \"platform/ui/View.h\"\n");
    const Case cases[] = {
        {"reports/Doc.cpp", "#include \"forms/framework/Grid.h\"\n",
         "reports/Doc.cpp:1 includes forms/framework/Grid.h: goes up"},
        {"forms/framework/View.cpp", "#include \"shell/TenderApp.h\"\n",
         "forms/framework/View.cpp:1 includes shell/TenderApp.h: goes up"},
        {"platform/ui/Box.cpp", "\n#include \"app/Application.h\"\n",
         "platform/ui/Box.cpp:2 includes app/Application.h: goes up"},
        {"reports/core/Text.cpp", "#include <QString>\n", "reports/core/Text.cpp:1 includes QString: Qt"},
        {"app/core/Value.cpp", "#include \"platform/dao/Dao.h\"\n",
         "app/core/Value.cpp:1 includes platform/dao/Dao.h: a core folder"},
        {"forms/wizard/Step.cpp", "#include \"app/core/Fine.h\"\n", "forms/wizard has no place"},
        // Side by side, one way is as wrong as a circle: each is reported.
        {"forms/tender/Bill.cpp", "#include \"forms/masterdata/Plant.h\"\n",
         "forms/tender/Bill.cpp:1 includes forms/masterdata/Plant.h: a subsystem of the same rank"},
        {"forms/masterdata/Plant.cpp", "#include \"forms/tender/Bill.h\"\n",
         "forms/masterdata/Plant.cpp:1 includes forms/tender/Bill.h: a subsystem of the same rank"},
        {"forms/masterdata/Sizes.cpp", "#include \"forms/tender/core/Price.h\"\n",
         "forms/masterdata/Sizes.cpp:1 includes forms/tender/core/Price.h: a subsystem of the same rank"},
        {"forms/masterdata/core/Rule.cpp", "#include \"forms/tender/core/Price.h\"\n",
         "forms/masterdata/core/Rule.cpp:1 includes forms/tender/core/Price.h: a subsystem of the same rank"},
    };
    ExpectEachReported(cases, {"forms/framework/Grid.cpp"});
}

TEST_F(LayerRulesTest, ReadsEveryFormOfIncludeInEveryKindOfSource)
{
    Write("shell/TenderApp.h", "");
    Write("forms/tender/core/Price.h", "#include <string>\n#include <cmath>\n");
    Write("forms/tender/Own.h", "");
    Write("forms/tender/Bill.cpp",
          "#include \"Own.h\"\n#include \"core/Price.h\"\n#include <app/core/Fine.h>\n");
    Write("forms/tender/core/Tax.h", "#include \"platform/core/Number.h\"\n");
    Write("platform/dao/Sql.cpp", "#include \"platform/core/Number.h\"\n#include <sqlite3.h>\n");
    const Case cases[] = {
        {"reports/Doc.inl", "#include <shell/TenderApp.h>\n",
         "reports/Doc.inl:1 includes shell/TenderApp.h: goes up"},
        {"app/core/Value.cpp", "#include <sqlite3.h>\n", "app/core/Value.cpp:1 includes sqlite3.h: SQLite"},
        {"shell/core/Hash.hpp", "#include \"sqlite3ext.h\"\n",
         "shell/core/Hash.hpp:1 includes sqlite3ext.h: SQLite"},
        {"forms/framework/core/Cell.cc", "#include <qglobal.h>\n",
         "forms/framework/core/Cell.cc:1 includes qglobal.h: Qt"},
        {"reports/core/Rtf.hxx", "  #  include\t<QtCore/QString>\n",
         "reports/core/Rtf.hxx:1 includes QtCore/QString: Qt"},
        {"app/core/Money.H", "#if __has_include(<QLocale>)\n#endif\n",
         "app/core/Money.H:1 includes QLocale: Qt"},
        {"app/core/Text.inc", "#include_next <QString>\n", "app/core/Text.inc:1 includes QString: Qt"},
        {"reports/View.cxx", "#include \\\n  \"forms/tender/Bill.h\"\n",
         "reports/View.cxx:1 includes forms/tender/Bill.h: goes up"},
        {"reports/Frame.h++", "#include \"../shell/TenderApp.h\"\n",
         "reports/Frame.h++:1 includes ../shell/TenderApp.h: goes up"},
        {"reports/Page.tpp", "#include \"../../outside.h\"\n",
         "reports/Page.tpp:1 includes ../../outside.h: not a folder"},
        {"app/Print.cpp", "#define HEADER <QString>\n#include HEADER\n",
         "app/Print.cpp:2: an include whose file"},
        {"platform/core/Text.h", "#include \"app/core/Fine.h\"\n",
         "platform/core/Text.h:1 includes app/core/Fine.h: goes up"},
        {"platform/core/Sql.h", "#include <sqlite3.h>\n", "platform/core/Sql.h:1 includes sqlite3.h: SQLite"},
    };
    ExpectEachReported(cases, {"forms/tender/", "shell/TenderApp.h", "platform/dao/"});
}

} // namespace
