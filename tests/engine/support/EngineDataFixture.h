#pragma once

#include "base/Buffer.h"
#include "base/CRC32.h"
#include "base/FileName.h"
#include "base/StreamWriter.h"
#include "engine/animation/AnimationMessageHandler.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/render/NullRenderer.h"
#include "engine/resources/ResourceFileHeader.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/ResourceSaver.h"
#include "engine/resources/ResourceSaverManager.h"
#include "engine/support/AhsTextFile.h"
#include "engine/support/AppTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Test
{
    // An application whose animation player the test provides.
    class CDataApplication : public CTestApplication<>
    {
    public:
        void SetAnimationPlayer(Engine::CAnimationPlayer* _pPlayer) { m_pAnimationPlayer = _pPlayer; }
        // The player is the test's: the application does not delete it.
        void SetSoundPlayer(Engine::CSoundPlayer* _pPlayer) { m_pSoundPlayer = _pPlayer; }
    };

    // The application the engine's data loaders and savers run under: a
    // renderer that keeps textures in memory, a started resource manager
    // with the engine's file types, loading at once, and an animation player
    // with the six standard message handlers. Files live in a temporary
    // folder.
    class CEngineDataFixture : public ::testing::Test
    {
    protected:
        CEngineDataFixture()
            : m_pRenderer(new Engine::CNullRenderer(Maths::C2DSize<std::uint32_t>(640, 480),
                                                    Maths::C2DSize<std::uint32_t>(640, 480), false)),
              m_pManager(new Engine::CResourceManager()), m_pPlayer(new Engine::CAnimationPlayer())
        {
            m_Application.SetRenderer(m_pRenderer);
            m_Application.ReplaceResourceManager(m_pManager);
            m_Application.SetAnimationPlayer(m_pPlayer.get());
            m_pManager->Init();
            m_pManager->SetDeferredLoading(false);
        }

        // Every handle of the test must be gone: Release checks it.
        ~CEngineDataFixture() override
        {
            m_pManager->Release();
            m_Application.ReplaceResourceManager(nullptr);
            m_Application.SetAnimationPlayer(nullptr);
            m_Application.SetRenderer(nullptr);
            delete m_pRenderer;
        }

        Engine::CResourceManager& Manager() { return *m_pManager; }
        Engine::CAnimationPlayer& Player() { return *m_pPlayer; }

        // The six handlers of the running program, in its order.
        void AddStandardHandlers() { Engine::AddStandardHandlers(*m_pPlayer); }

        // The full name of a file of the temporary folder, as the resource
        // manager names its resource (back slashes).
        Base::CFileName FileOf(const std::string& _strName) const { return Base::CFileName(m_Dir.File(_strName)); }
        std::string NameOf(const std::string& _strName) const { return FileOf(_strName).GetFullFileName(); }

        // Writes the bytes as they are.
        Base::CFileName WriteRaw(const std::string& _strName, const std::string& _strBytes)
        {
            WriteWholeFile(m_Dir.File(_strName), _strBytes);
            return FileOf(_strName);
        }

        // Writes an AHS data file of the type: the text header (length and
        // CRC of the text), then the text.
        Base::CFileName WriteData(const std::string& _strName, const std::string& _strType, const std::string& _strText)
        {
            return WriteRaw(_strName, AhsTextFile(_strType, _strText));
        }

        // Writes the file and loads it.
        Engine::CResourceHandle LoadData(const std::string& _strName, const std::string& _strType,
                                         const std::string& _strText)
        {
            return m_pManager->LoadResource(WriteData(_strName, _strType, _strText));
        }

        // What the registered saver of the extension writes for the
        // resource, without the file header.
        std::string SavedText(const Engine::CResourceHandle& _handle, const std::string& _strExtension)
        {
            const Engine::CResourceInfo* pInfo =
                m_pManager->GetSaverManager()->FindResourceInfo(Base::CCRCString(_strExtension));
            EXPECT_TRUE(pInfo && pInfo->m_pSaver) << _strExtension;
            if (!pInfo || !pInfo->m_pSaver)
                return std::string();
            Base::CBuffer buffer;
            {
                Base::CStreamWriter writer(&buffer);
                pInfo->m_pSaver->Save(_handle, writer);
                writer.Flush();
            }
            return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
        }

        // Saves the resource into the folder through the resource manager,
        // then loads that file as a new resource.
        Engine::CResourceHandle SaveAndReload(const Engine::CResourceHandle& _handle, const std::string& _strName)
        {
            m_pManager->Save(_handle, FileOf(_strName));
            return m_pManager->LoadResource(FileOf(_strName));
        }

        CTempDir m_Dir;
        CDataApplication m_Application;
        Engine::CNullRenderer* m_pRenderer;
        Engine::CResourceManager* m_pManager;
        std::unique_ptr<Engine::CAnimationPlayer> m_pPlayer;
    };
}
