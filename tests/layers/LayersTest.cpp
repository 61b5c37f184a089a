// Reads every #include of the program's folders and checks the arrows
// between folders: each goes down the layers, the */core/ folders stay free
// of Qt and of the database layer, and folders side by side (of one rank)
// include nothing of each other, so no two folders can include each other.

#include <gtest/gtest.h>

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
};

const char* const ProgramFolders[] = {"shell", "forms", "reports", "app", "platform"};

bool IsCore(const std::string& folder)
{
    return folder.size() >= 5 && folder.compare(folder.size() - 5, 5, "/core") == 0;
}

// A core folder belongs with the folder around it.
std::string SubsystemOf(const std::string& folder)
{
    return IsCore(folder) ? folder.substr(0, folder.size() - 5) : folder;
}

struct Include
{
    std::string File; // relative to the root
    int Line;
    bool Quoted;        // "..." rather than <...>
    std::string Target; // as written
};

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::vector<Include> ReadIncludes(const fs::path& root)
{
    static const std::regex pattern(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> out;
    for (const char* top : ProgramFolders) {
        if (!fs::exists(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            std::string line;
            int number = 0;
            std::smatch m;
            while (std::getline(in, line)) {
                ++number;
                if (std::regex_search(line, m, pattern)) out.push_back({file, number, m[1] == "\"", m[2]});
            }
        }
    }
    return out;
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
        if (!inc.Quoted) {
            if (IsCore(from) && inc.Target.rfind("Q", 0) == 0)
                problems.push_back(where + ": Qt in a core folder");
            continue;
        }
        const std::string to = FolderOf(inc.Target);
        if (to.empty() || to == from) continue; // generated files and the folder's own headers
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
};

TEST_F(LayerRulesTest, ReportsEachWrongArrowAndCircle)
{
    Write("app/core/Fine.h", "#include <string>\n");
    Write("forms/framework/Grid.cpp", "#include \"app/core/Fine.h\"\n#include \"platform/ui/View.h\"\n");
    struct Case
    {
        const char* file;
        const char* text;
        const char* expected;
    } cases[] = {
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
        EXPECT_EQ(p.find("forms/framework/Grid.cpp"), std::string::npos) << p;
}

} // namespace
