#include "engine/application/EntryPoint.h"
#include "veve/Haldrun.h"

int main(int argc, char** argv)
{
    return Engine::RunEntryPoint(Engine::JoinCommandLine(argc, argv), [] { Orx::CHaldrun::CreateInstance(); },
                                 [] { Orx::CHaldrun::DestroyInstance(); });
}
