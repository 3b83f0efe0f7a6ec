#include "shell/startup.h"

#include "platform/core/application.h"
#include "platform/core/exceptions.h"
#include "shell/mainform.h"
#include "tolvik/tolvik.h"

int RunProgram()
{
    String problem;
    const bool prepared = PrepareDataFolder("Ralvesto", false, &problem);
    Application->Initialize();
    if (prepared) {
        Application->SetMainFormOnTaskBar(true);
        Application->CreateForm(MainForm);
    } else {
        // Started from a menu, the program would otherwise vanish without a word.
        Application->ShowException(Exception(problem));
    }
    // Without a main form, Run only frees the toolkit.
    Application->Run();
    return 0;
}
