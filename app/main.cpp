// The program's entry: without its data folder it shows why in an error box
// and ends; otherwise it shows the main window until that closes.
#include "shell/startup.h"

int main()
{
    return RunProgram();
}
