// The windowed converter: `docweave` with no command word. Kept free of the window kit's
// headers, so that the program's main needs none.
#ifndef DOCWEAVE_APP_FRAMEWINDOW_H_
#define DOCWEAVE_APP_FRAMEWINDOW_H_

// Runs the windowed converter until "exiting" and returns its exit status: 0 after "exiting",
// 255 when the default template is missing or invalid, 2 (after one line on standard error) when
// there is no display to show the window on. `edition` is "Vintner" or "Foundry".
int frameRunWindow(int argc, char** argv, const char* edition = "Vintner");

#endif  // DOCWEAVE_APP_FRAMEWINDOW_H_
