#pragma once

namespace GUI
{
    class CComponentFactory;
    class CGuiCommandInterpreter;

    // The root of the GUI as templates reach it: the component factory and
    // the command interpreter. The last manager constructed is the one
    // GetGuiManager gives while it lives.
    class CGuiManager
    {
    public:
        CGuiManager();
        // Shuts down first when Init succeeded and Shutdown was not called.
        ~CGuiManager();
        CGuiManager(const CGuiManager&) = delete;
        CGuiManager& operator=(const CGuiManager&) = delete;

        // Creates the component factory with its built-in types, then the
        // command interpreter with its keywords. False, with nothing left
        // created, when either start-up fails.
        bool Init();
        // Shuts the interpreter down and deletes it, then removes every
        // template and deletes the factory.
        void Shutdown();

        CComponentFactory* GetComponentFactory() const { return m_pComponentFactory; }
        CGuiCommandInterpreter* GetCommandInterpreter() const { return m_pCommandInterpreter; }

    private:
        CComponentFactory* m_pComponentFactory = nullptr;
        CGuiCommandInterpreter* m_pCommandInterpreter = nullptr;
        CGuiManager* m_pPrevious = nullptr;
    };

    // The live GUI manager; null when there is none.
    CGuiManager* GetGuiManager();
}
