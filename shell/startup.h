// The program's start: the per-user data folder first, then the main window
// until it closes.
#pragma once

// Prepares the data folder; when it cannot, shows an error box that names the
// folder and the reason, and ends without a window. Otherwise creates the main
// window and runs the message loop. Gives the process's exit code.
int RunProgram();
