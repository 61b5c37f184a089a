#pragma once
// The process locale of a user whose numbers are written "7,25": QApplication
// takes LC_ALL from the environment, so a German desktop runs the program
// with a ',' decimal point in every locale-following C and C++ call.
//
//     CommaDecimalLocale locale;
//     ASSERT_TRUE(locale.Active()) << CommaDecimalLocale::Missing;
//
// A machine without the locale fails the test instead of passing it empty;
// scripts/setup installs it.

#include <clocale>
#include <cstring>
#include <string>

class CommaDecimalLocale
{
public:
    static constexpr const char* Name = "de_DE.UTF-8";
    static constexpr const char* Missing =
        "the locale de_DE.UTF-8 is not installed (scripts/setup installs locales-all)";

    CommaDecimalLocale()
    {
        const char* current = std::setlocale(LC_ALL, nullptr);
        saved = current ? current : "C";
        active = std::setlocale(LC_ALL, Name) != nullptr &&
                 std::strcmp(std::localeconv()->decimal_point, ",") == 0;
    }
    ~CommaDecimalLocale() { std::setlocale(LC_ALL, saved.c_str()); }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    bool Active() const { return active; }

private:
    std::string saved;
    bool active = false;
};
