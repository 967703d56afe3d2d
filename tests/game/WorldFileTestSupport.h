/*
 * Extends the world fixture so tests can write AHS world, zone, object and container files into a
 * temporary folder, then load or save them through the resource manager. The constructor registers
 * a loader for each of the four extensions and a saver only for worlds and zones. The destructor
 * removes the same records. Write stamps each file with the type name and version its extension is
 * registered under, so LoadWorld can hand a written name straight to the manager. SaveWorld runs
 * its own world saver into a memory buffer, apart from the manager's saver records.
 */
#pragma once

#include "base/Buffer.h"
#include "base/StreamWriter.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceSaverManager.h"
#include "engine/resources/ResourceTestSupport.h"
#include "engine/support/AppTestSupport.h"
#include "game/AhsWorldLoader.h"
#include "game/GameDataLoaders.h"
#include "game/GameZone.h"
#include "game/WorldData.h"
#include "game/WorldTestSupport.h"
#include "support/TempDir.h"

#include <string>

namespace Test
{
    // The world fixture with the world, zone, object and container file
    // types registered and loading at once; files are written into a
    // temporary folder with their data header (worlds carry version 2).
    class CWorldFileFixture : public CWorldFixture
    {
    protected:
        CWorldFileFixture()
        {
            // Turned off before anything is registered, so loads are not deferred and the world
            // data is available to tests once LoadWorld returns.
            m_pManager->SetDeferredLoading(false);
            AddType("ahsworld", "world", 2, new Game::CAhsWorldLoader(), new Game::CAhsWorldSaver());
            AddType("ahsgamezone", "gamezone", 1, new Game::CAhsGameZoneLoader(), new Game::CAhsGameZoneSaver());
            // Object and container files get no saver. AddType then adds no saver record, and the
            // destructor removes savers only for the two extensions that have one.
            AddType("ahsgameobject", "gameobject", 1, new Game::CAhsGameObjectLoader(), nullptr);
            AddType("ahsworldcontainer", "worldcontainer", 1, new Game::CAhsWorldContainerLoader(), nullptr);
        }

        // The managers keep their records until they are removed.
        ~CWorldFileFixture() override
        {
            for (const char* szExtension : {"ahsworld", "ahsgamezone", "ahsgameobject", "ahsworldcontainer"})
                m_pManager->GetLoaderManager()->RemoveLoader(Base::CCRCString(szExtension));
            for (const char* szExtension : {"ahsworld", "ahsgamezone"})
                m_pManager->GetSaverManager()->RemoveSaver(Base::CCRCString(szExtension));
        }

        // Registers one type name and version twice: once as loader info and once as saver info,
        // each CResourceInfo holding only its own side. The version here must match the one Write
        // puts in the header for that extension, e.g. 2 for ahsworld.
        void AddType(const char* _szExtension, const char* _szType, std::uint16_t _uVersion,
                     Engine::CResourceLoader* _pLoader, Engine::CResourceSaver* _pSaver)
        {
            m_pManager->GetLoaderManager()->AddLoader(
                Base::CCRCString(_szExtension),
                new Engine::CResourceInfo(0, "ahs", _szType, _uVersion, true, _pLoader, nullptr));
            if (_pSaver)
                m_pManager->GetSaverManager()->AddSaver(
                    Base::CCRCString(_szExtension),
                    new Engine::CResourceInfo(0, "ahs", _szType, _uVersion, true, nullptr, _pSaver));
        }

        // Writes the file with the header of its type and returns its full
        // name, with back slashes as data files name files.
        std::string Write(const std::string& _strName, const char* _szType, std::uint16_t _uVersion,
                          const std::string& _strText)
        {
            WriteWholeFile(m_Dir.File(_strName), MakeHeaderFile('A', "ahs", _szType, _uVersion, _strText));
            // Passed through CFileName, so the returned name has the form that LoadWorld gives
            // back to the manager.
            return Base::CFileName(m_Dir.File(_strName)).GetFullFileName();
        }
        std::string WriteWorld(const std::string& _strName, const std::string& _strText)
        {
            return Write(_strName + ".ahsworld", "world", 2, _strText);
        }
        std::string WriteObject(const std::string& _strName)
        {
            // The object body is an empty ROOT block, so only the file's header and name matter to
            // the worlds that refer to it.
            return Write(_strName + ".ahsgameobject", "gameobject", 1, "ROOT\n{\n}\n");
        }

        Engine::CTypedResourceHandle<Game::CWorldData> LoadWorld(const std::string& _strFile)
        {
            // The untyped handle from LoadResource is wrapped as world data for the test to
            // inspect.
            return Engine::CTypedResourceHandle<Game::CWorldData>(m_pManager->LoadResource(Base::CFileName(_strFile)));
        }

        // The saver's text of the world data.
        static std::string SaveWorld(const Engine::CResourceHandle& _handle)
        {
            // The saver writes to a memory buffer rather than a file, so tests compare the text
            // without touching the folder.
            Game::CAhsWorldSaver saver;
            Base::CBuffer buffer;
            {
                // The writer lives in its own block, so it is flushed and gone before the buffer
                // is read.
                Base::CStreamWriter writer(&buffer);
                saver.Save(_handle, writer);
                writer.Flush();
            }
            // The buffer's bytes become the string as they are; GetSize gives the length, and no
            // terminator is relied on.
            return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
        }

        // Each fixture instance has its own folder, and every Write goes into it.
        CTempDir m_Dir;
        CLogCapture m_Log;
    };
}
