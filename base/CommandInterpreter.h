#pragma once

#include "base/Actor.h"
#include "base/CRCString.h"
#include "base/String.h"
#include "base/TypeInfo.h"

#include <cstdint>
#include <deque>
#include <map>

namespace Base
{
    class CCommand;
    class CCommandFactory;

    // An actor that turns lines of text into commands through the factories
    // of one registry shared by every interpreter, queues them and executes
    // one per update. Executed commands are released through their factory
    // at once, or kept in a history of a chosen size for undoing.
    class CCommandInterpreter : public CActor
    {
        BASE_DECLARE_TYPE(CCommandInterpreter, CActor)
    public:
        using FactoryMap = std::map<CCRCString, CCommandFactory*>;

        CCommandInterpreter() = default;
        // Frees both queues without releasing their commands: Shutdown
        // releases them.
        ~CCommandInterpreter() override = default;

        // The registry, keyed by command name and ordered by its CRC. It owns
        // the factories.
        static FactoryMap& CommandsFactories();
        // Registers the factory under its name, replacing any entry of that
        // name. A null factory is reported and ignored.
        static void AddCommandFactory(CCommandFactory* _pFactory);
        // Reports a missing name and returns null.
        static CCommandFactory* FindCommandFactory(const CCRCString& _type);
        // Deletes the factory of the name and removes it. Reports a missing
        // name and removes nothing.
        static void RemoveCommandFactory(const CCRCString& _type);
        static void ClearCommandFactories();

        // Registers the log system "Command interpreter" and counts this
        // interpreter as live. Returns true.
        virtual bool Init();
        // Releases the history and the pending commands; the last live
        // interpreter to shut down also deletes every factory.
        virtual void Shutdown();

        // Executes the oldest pending command and returns its result; true
        // when nothing is pending. The actor's states and children are not
        // updated.
        bool Update(float _fDt) override;

        // A new command for the line, or null: a line without any word is
        // reported, an unregistered name is logged as a warning.
        CCommand* CreateCommand(const CString& _strCommand);
        // Hands the command back to its factory. When no factory of its name
        // is registered any more, that is reported and the command is deleted.
        void ReleaseCommand(CCommand* _pCommand);
        // Queues the command of the line. An empty line is reported; a line
        // that makes no command queues nothing.
        void PushCommand(const CString& _strCommand);
        // Executes the command at once, then keeps it in the history or
        // releases it. Returns the command's result, false for null.
        bool ExecuteCommand(CCommand* _pCommand);
        // Creates and executes the command of the line; false when the line
        // makes no command.
        bool ExecuteNow(const CString& _strCommand);
        // Undoes and releases the most recently executed command of the
        // history; nothing when the history is empty.
        void Undo();

        // How many executed commands are kept; 0 (none) by default. Shrinking
        // releases the oldest commands beyond the new size.
        void SetHistorySize(std::uint32_t _size);
        std::uint32_t GetHistorySize() const { return m_HistorySize; }
        std::uint32_t GetPendingCommandCount() const { return static_cast<std::uint32_t>(m_PendingCommands.size()); }
        std::uint32_t GetHistoryCount() const { return static_cast<std::uint32_t>(m_History.size()); }

    private:
        static std::int32_t& LiveCount();

        std::deque<CCommand*> m_PendingCommands;
        std::deque<CCommand*> m_History;
        std::uint32_t m_HistorySize = 0;
        std::uint32_t m_LogSystem = 0;
    };
}
