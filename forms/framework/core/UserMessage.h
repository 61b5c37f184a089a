#pragma once
// A message box the logic asks the window side to show.

#include <string>

struct UserMessage
{
    enum class Icon
    {
        None,
        Warning,
        Exclamation,
    };
    std::string text;
    std::string caption; // empty: the application's own caption
    Icon icon = Icon::None;
};
