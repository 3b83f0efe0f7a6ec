// The program's entry: without its data folder it ends at once, silently;
// otherwise it shows the main window until that closes.
#include "platform/application.h"
#include "shell/mainform.h"
#include "tolvik/tolvik.h"

int main()
{
    if (!PrepareDataFolder(QStringLiteral("Ralvesto"), false))
        return 0;
    Application->Initialize();
    Application->SetMainFormOnTaskBar(true);
    Application->CreateForm(MainForm);
    Application->Run();
    return 0;
}
