#include "engine/application/EntryPoint.h"
#include "engine/platform/SdlSystem.h"
#include "veve/levels/Haldrun.h"

#include "base/Assert.h"

int main(int argc, char** argv)
{
    // Fatal errors that reach the entry point are shown in a message box.
    Base::SetErrorBoxFunction(&Engine::ShowSdlErrorBox);
    return Engine::RunEntryPoint(Engine::JoinCommandLine(argc, argv), [] { Orx::CHaldrun::CreateInstance(); },
                                 [] { Orx::CHaldrun::DestroyInstance(); });
}
