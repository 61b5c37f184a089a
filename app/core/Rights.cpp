/*
 * With control on, rights "RE" grant 'E' but not 'D'.
 */
#include "app/core/Rights.h"

bool HasRight(bool accessControlOn, const std::string& rights, char letter)
{
    return !accessControlOn || rights.find(letter) != std::string::npos;
}
