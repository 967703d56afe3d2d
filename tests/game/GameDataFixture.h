/*
 * Provides a gtest fixture, built on CDataFileFixture, that registers game data loaders on the
 * shared loader manager and attaches a localizer to the application. The destructor undoes both.
 * Add and AddPlain record each extension in m_Extensions, and the destructor removes exactly those
 * loaders. GiveTexts fills a text table, marks it ready and hands it to the localizer. SaveWith
 * runs any saver into an in-memory buffer and returns the written bytes as a string. Register
 * loaders with Add or AddPlain before loading files of those extensions.
 */
#pragma once

#include "base/Buffer.h"
#include "base/CRCString.h"
#include "base/StreamWriter.h"
#include "engine/application/LocalizedTexts.h"
#include "engine/application/Localizer.h"
#include "engine/resources/DataFileTestSupport.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceSaver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Test
{
    // The data-file application with the game's loaders the test adds, as
    // the start-up registers them, and a localizer the test may give texts.
    class CGameDataFixture : public CDataFileFixture
    {
    protected:
        // The localizer is attached at construction so that any load made during a test can reach
        // it.
        CGameDataFixture() { m_Application.SetLocalizer(&m_Localizer); }
        ~CGameDataFixture() override
        {
            // The localizer's texts are cleared with an empty handle before it is detached, so it
            // holds no table handle past the test.
            m_Localizer.SetTexts(Engine::CTypedResourceHandle<Engine::CLocalizedTexts>());
            m_Application.SetLocalizer(nullptr);
            // Only extensions this fixture added are removed, so loaders registered elsewhere stay
            // in place.
            for (const std::string& strExtension : m_Extensions)
                Manager().GetLoaderManager()->RemoveLoader(Base::CCRCString(strExtension));
        }

        // Registers the loader for "ahs" + the type name, version 1, with a
        // header.
        void Add(const std::string& _strType, Engine::CResourceLoader* _pLoader)
        {
            // The extension is "ahs" followed by the type, so the type "gameactor" gives
            // "ahsgameactor". It is recorded before registering so that the destructor can find
            // it.
            m_Extensions.push_back("ahs" + _strType);
            Manager().GetLoaderManager()->AddLoader(Base::CCRCString(m_Extensions.back()),
                                                    new Engine::CResourceInfo(0, "ahs", _strType, 1, true, _pLoader,
                                                                              nullptr));
        }

        // Registers the loader for a type without header ("kvass").
        void AddPlain(const std::string& _strExtension, Engine::CResourceLoader* _pLoader)
        {
            // The extension also serves as the type name, with an empty format and the header flag
            // false, unlike Add.
            m_Extensions.push_back(_strExtension);
            Manager().GetLoaderManager()->AddLoader(
                Base::CCRCString(_strExtension), new Engine::CResourceInfo(0, "", _strExtension, 1, false, _pLoader, nullptr));
        }

        // Gives the localizer ready texts holding these entries.
        void GiveTexts(const std::vector<Engine::CLocalizedTextInfo>& _texts,
                       const std::vector<Engine::CLocalizedResourceInfo>& _resources = {})
        {
            const Engine::CTypedResourceHandle<Engine::CLocalizedTexts> hTexts(
                Manager().GetOrCreateResource<Engine::CLocalizedTexts>("Texts"));
            // All entries are added before SetReady, so the localizer only ever receives a filled
            // table.
            for (const Engine::CLocalizedTextInfo& text : _texts)
                hTexts->AddText(text);
            for (const Engine::CLocalizedResourceInfo& resource : _resources)
                hTexts->AddResource(resource);
            hTexts->SetReady();
            m_Localizer.SetTexts(hTexts);
        }

        static std::string SaveWith(Engine::CResourceSaver& _saver, const Engine::CResourceHandle& _handle)
        {
            Base::CBuffer buffer;
            {
                Base::CStreamWriter writer(&buffer);
                _saver.Save(_handle, writer);
            }
            // The bytes are copied by size rather than as a C string, so zero bytes in the output
            // are kept.
            return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
        }

        Engine::CLocalizer m_Localizer;
        std::vector<std::string> m_Extensions;
    };
}
