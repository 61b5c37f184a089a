#pragma once
// Command ids of the menus, toolbar, accelerators and form buttons. The
// numbers are the program's own: status prompts, update handlers and the
// form buttons' messages switch on them.

enum : unsigned
{
    // Standard commands of the framework.
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_SEND_MAIL = 57612,
    ID_FILE_MRU_FILE1 = 57616, // to ID_FILE_MRU_FILE1 + 9
    ID_EDIT_CLEAR = 57632,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_FIND = 57636,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_REPEAT = 57640,
    ID_EDIT_REPLACE = 57641,
    ID_EDIT_SELECT_ALL = 57642,
    ID_EDIT_UNDO = 57643,
    ID_WINDOW_ARRANGE = 57649,
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_NEW = 57648,
    ID_WINDOW_TILE_HORZ = 57651,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_FINDER = 57667,
    ID_HELP_INDEX = 57666,
    ID_CONTEXT_HELP = 57669,
    ID_HELP = 57670,
    ID_DEFAULT_HELP = 57671,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,

    // Report menu.
    ID_FILE_PAGE_SETUP = 32771,
    ID_SELECT_PRINTER_FONT = 32772,
    ID_MIRROR_DISPLAY_FONT = 32773,
    ID_SELECT_TEXT_FONT = 32774,
    ID_SELECT_HEADER_FONT = 32776,

    // Database Forms menu and toolbar.
    ID_SUPPLIER = 32781,
    ID_CLIENT = 32789,
    ID_PARTS = 32797,
    ID_MATERIALS = 32800,
    ID_PLANT = 32806,
    ID_SKILL = 32809,
    ID_PROJECTS = 32812,
    ID_BILLOFQTY = 32815,
    ID_SUNDRIES = 32935,

    // Setups menu.
    ID_SETUP_FORM_SIZES = 32846,
    ID_SETUP_DEPENDENCY_DISPLAYS = 32847,
    ID_GRIDLINES_DOTTED = 32848,
    ID_GRIDLINES_SOLID = 32849,
    ID_GRIDLINES_NONE = 32850,
    ID_GRIDLINES_COL_AND_HEADER = 32851,
    ID_GRIDLINES_COL_ONLY = 32852,
    ID_SETUP_PRINT_COLUMN_WIDTHS = 32853,

    // Security, Select Database and Config Database.
    ID_SETUP_PASSWORDS = 32855,
    ID_SETUP_USER_ACCESS = 32856,
    ID_CREATE_DATABASE = 32930,
    ID_OPEN_DATABASE = 32931,
    ID_CONFIG_DATABASE = 32932,

    ID_CHARMAP = 32944,
};

// The record forms' buttons (each sends its id as the message number to its
// form) and the Supplier form's windows.
enum : unsigned
{
    ID_CANCEL_EDITS = 32831,
    ID_ADD_RECORD = 32832,
    ID_EDIT_RECORD = 32833,
    ID_DELETE_RECORD = 32834,
    ID_PRINT_LIST = 32836,
    ID_SORT_RECORDS = 32843,
    ID_SEARCH_RECORDS = 32844,
    ID_FORM_HELP = 32845,

    IDC_SUPPLIER_NAVIGATOR = 32782,
    IDC_SUPPLIER_GRID = 32783,
    IDC_PLANT_NAVIGATOR = 32807,
    IDC_PLANT_GRID = 32808,
    IDC_SKILL_NAVIGATOR = 32810,
    IDC_SKILL_GRID = 32811,
};

// Control ids of the frame's bars.
enum : unsigned
{
    AFX_IDW_TOOLBAR = 0xE800,
    AFX_IDW_STATUS_BAR = 0xE801,
};
