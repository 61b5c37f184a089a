#pragma once
// Where the report windows keep their settings (report fonts, the report
// window's show state, the page setup): the program's settings store, given
// once at start-up. Without one (as in most tests) they live for the run only.

class ProfileStore;

ProfileStore*& ReportProfile();
