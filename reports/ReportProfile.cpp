/*
 * Keeps the settings store pointer for the report windows; it stays null until start-up sets it.
 */
#include "reports/ReportProfile.h"

ProfileStore*& ReportProfile()
{
    static ProfileStore* store = nullptr;
    return store;
}
