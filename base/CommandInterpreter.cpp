/*
 * Keeps one process-wide registry of command factories and, per interpreter, a queue of pending
 * commands and a history of executed ones. A line goes through CreateCommand (split on blanks,
 * first word looked up by its CRC, factory Create, then SetParams) into the queue or straight to
 * ExecuteCommand; afterwards the command enters the bounded history or goes back to its factory.
 * LiveCount links the registry's lifetime to the interpreters: Init raises it, and the Shutdown
 * that leaves it at zero deletes every factory.
 */
#include "base/CommandInterpreter.h"

#include "base/Assert.h"
#include "base/Command.h"
#include "base/CommandFactory.h"
#include "base/Logger.h"

#include <vector>

namespace Base
{
    // Made once and never destroyed. Every quit but one with exit code 0
    // ends the process without the last interpreter's shut-down, so the
    // factories stay registered to the end; a map destroyed with the
    // process's statics would leave them unreachable, lost to the leak
    // checker.
    CCommandInterpreter::FactoryMap& CCommandInterpreter::CommandsFactories()
    {
        static FactoryMap* const s_pFactories = new FactoryMap();
        return *s_pFactories;
    }

    std::int32_t& CCommandInterpreter::LiveCount()
    {
        // Shared by all instances; counts interpreters between Init and Shutdown.
        static std::int32_t s_LiveCount = 0;
        return s_LiveCount;
    }

    void CCommandInterpreter::AddCommandFactory(CCommandFactory* _pFactory)
    {
        if (!Verify(_pFactory != nullptr, "_pFactory != NULL", "Try to add NULL CommandFactory"))
            return;
        CommandsFactories()[_pFactory->GetName()] = _pFactory;
    }

    CCommandFactory* CCommandInterpreter::FindCommandFactory(const CCRCString& _type)
    {
        FactoryMap::iterator oIter = CommandsFactories().find(_type);
        if (!Verify(oIter != CommandsFactories().end(),
                    "CommandsFactories().Find(_type) != CommandsFactories().End()", "cannot find command factory"))
            return nullptr;
        return oIter->second;
    }

    void CCommandInterpreter::RemoveCommandFactory(const CCRCString& _type)
    {
        FactoryMap::iterator oIter = CommandsFactories().find(_type);
        if (!Verify(oIter != CommandsFactories().end(), "oIter != CommandsFactories().End()",
                    "Trying to remove a command factory that does not exist"))
            return;
        // The factory is deleted while the iterator still reaches it, then the entry is erased so
        // no dangling pointer stays in the map.
        delete oIter->second;
        CommandsFactories().erase(oIter);
    }

    void CCommandInterpreter::ClearCommandFactories()
    {
        FactoryMap& factories = CommandsFactories();
        // Once this runs, commands still held anywhere fall back to plain delete in
        // ReleaseCommand.
        for (FactoryMap::value_type& entry : factories)
            delete entry.second;
        factories.clear();
    }

    bool CCommandInterpreter::Init()
    {
        m_LogSystem = CLogger::GetInstance().AddSystem("Command interpreter");
        ++LiveCount();
        return true;
    }

    void CCommandInterpreter::Shutdown()
    {
        // Guarded so that a Shutdown without an Init cannot push the count below zero.
        if (LiveCount() > 0)
            --LiveCount();
        // Both queues are released before the factories can be cleared below, so their commands
        // still go back through their own factories.
        while (!m_History.empty())
        {
            CCommand* pCommand = m_History.front();
            m_History.pop_front();
            ReleaseCommand(pCommand);
        }
        while (!m_PendingCommands.empty())
        {
            CCommand* pCommand = m_PendingCommands.front();
            m_PendingCommands.pop_front();
            ReleaseCommand(pCommand);
        }
        if (LiveCount() == 0)
            ClearCommandFactories();
    }

    bool CCommandInterpreter::Update(float _fDt)
    {
        (void)_fDt;
        // An empty queue counts as success.
        if (m_PendingCommands.empty())
            return true;
        // Taken off the queue first, so that a command that pushes or runs
        // further commands while executing never sees itself queued.
        CCommand* pCommand = m_PendingCommands.front();
        m_PendingCommands.pop_front();
        return ExecuteCommand(pCommand);
    }

    CCommand* CCommandInterpreter::CreateCommand(const CString& _strCommand)
    {
        std::vector<CString> paramsArray;
        // Splitting on single blanks: "move 3 4" gives {"move", "3", "4"}, and "move  3" gives
        // {"move", "", "3"}.
        _strCommand.Split(paramsArray, " ");
        if (!Verify(!paramsArray.empty(), "paramsArray.GetSize()", "An empty command has been pushed!"))
            return nullptr;

        // Only the CRC of the first word is used, so any word with the same CRC reaches the same
        // factory.
        const CCRCString name(paramsArray.front());
        FactoryMap::iterator oIter = CommandsFactories().find(name);
        if (oIter == CommandsFactories().end())
        {
            CLogger::GetInstance().Log("Command " + _strCommand + " does not exist", 1, m_LogSystem);
            return nullptr;
        }
        CCommandFactory* pFactory = oIter->second;
        CCommand* pCommand = pFactory->Create(name);
        // SetParams then sees only the words after the name, {"3", "4"} in the example above.
        paramsArray.erase(paramsArray.begin());
        // Parameters that end the program must not leave the command behind
        // when a harness unwinds the ending (see SetFatalEndFunction).
        struct CRelease
        {
            CCommandFactory* m_pFactory;
            CCommand* m_pCommand;
            ~CRelease()
            {
                if (m_pCommand)
                    m_pFactory->Release(m_pCommand);
            }
        } release{pFactory, pCommand};
        pCommand->SetParams(paramsArray);
        // Disarms the guard once SetParams has returned, handing ownership to the caller.
        release.m_pCommand = nullptr;
        return pCommand;
    }

    void CCommandInterpreter::ReleaseCommand(CCommand* _pCommand)
    {
        if (!_pCommand)
            return;
        if (CCommandFactory* pFactory = FindCommandFactory(_pCommand->GetName()))
            pFactory->Release(_pCommand);
        else
            // Its factory was removed; every factory of the system allocates
            // its commands with new, so the command is freed the same way.
            delete _pCommand;
    }

    void CCommandInterpreter::PushCommand(const CString& _strCommand)
    {
        // Verify only reports; CreateCommand still runs, and only its null result leaves the queue
        // unchanged.
        Verify(_strCommand != "", "_strCommand != \"\"", "You cannot push an empty command");
        if (CCommand* pCommand = CreateCommand(_strCommand))
            m_PendingCommands.push_back(pCommand);
    }

    bool CCommandInterpreter::ExecuteCommand(CCommand* _pCommand)
    {
        if (!_pCommand)
            return false;
        const bool bResult = _pCommand->Execute();
        // OnExecuted runs whatever Execute returned, and before the command can be released below.
        _pCommand->OnExecuted();
        if (m_HistorySize != 0)
        {
            // At capacity the oldest is released first: with size 2 holding A and B, executing C
            // releases A and keeps B and C.
            if (m_History.size() >= m_HistorySize)
            {
                CCommand* pOldest = m_History.front();
                m_History.pop_front();
                ReleaseCommand(pOldest);
            }
            m_History.push_back(_pCommand);
        }
        else
        {
            // With no history the command is released now, so the caller must not use _pCommand
            // after this call.
            ReleaseCommand(_pCommand);
        }
        return bResult;
    }

    bool CCommandInterpreter::ExecuteNow(const CString& _strCommand)
    {
        return ExecuteCommand(CreateCommand(_strCommand));
    }

    void CCommandInterpreter::Undo()
    {
        if (m_History.empty())
            return;
        // New commands go on the back and eviction takes the front, so the back is the most
        // recent.
        CCommand* pCommand = m_History.back();
        m_History.pop_back();
        pCommand->Undo();
        ReleaseCommand(pCommand);
    }

    void CCommandInterpreter::SetHistorySize(std::uint32_t _size)
    {
        m_HistorySize = _size;
        // Example: shrinking from five kept commands to size 2 releases the three oldest; size 0
        // releases all of them.
        while (m_History.size() > m_HistorySize)
        {
            CCommand* pOldest = m_History.front();
            m_History.pop_front();
            ReleaseCommand(pOldest);
        }
    }
}
