#include "shell/startup.h"

#include "platform/application.h"
#include "platform/exceptions.h"
#include "shell/mainform.h"
#include "tolvik/tolvik.h"

int RunProgram()
{
    String problem;
    if (!PrepareDataFolder("Ralvesto", false, &problem)) {
        // Started from a menu, the program would otherwise vanish without a word.
        Application->Initialize();
        Application->ShowException(Exception(problem));
        // Without a main form, Run only frees the toolkit.
        Application->Run();
        return 0;
    }
    Application->Initialize();
    Application->SetMainFormOnTaskBar(true);
    Application->CreateForm(MainForm);
    Application->Run();
    return 0;
}
