#pragma once

#include "base/Buffer.h"
#include "base/CRCString.h"
#include "base/Exception.h"
#include "base/EventSubscriber.h"
#include "base/File.h"
#include "base/StreamReader.h"
#include "base/StreamWriter.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/MasterFileData.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceFileHeader.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/ResourceSaver.h"
#include "engine/resources/ResourceSaverManager.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Test
{
    // What the test loaders and ready subscribers did, in order.
    inline std::vector<std::string>& ResourceEvents()
    {
        static std::vector<std::string> s_vecEvents;
        return s_vecEvents;
    }

    // A millisecond clock that moves only when a test (or a test file being
    // loaded) moves it.
    inline std::uint64_t& FakeMilliseconds()
    {
        static std::uint64_t s_uNow = 0;
        return s_uNow;
    }
    inline std::uint64_t ReadFakeMilliseconds() { return FakeMilliseconds(); }

    // A resource holding the text of its data and the resources it asked for.
    class CTestResource : public Engine::IResource
    {
        BASE_DECLARE_TYPE(CTestResource, Engine::IResource)
    public:
        static CTestResource* Create() { return new CTestResource(); }

        std::string m_strData;
        std::uint32_t m_uSize = 0;
        std::uint32_t m_uLoadCount = 0;
        // The header the loader saw; empty when the type has none.
        std::string m_strHeaderType;
        std::vector<Engine::CResourceHandle> m_vecRequested;
    };

    // A resource of another class, for the cast checks.
    class COtherResource : public Engine::IResource
    {
        BASE_DECLARE_TYPE(COtherResource, Engine::IResource)
    public:
        static COtherResource* Create() { return new COtherResource(); }
    };

    // Loads CTestResource. Each line of the data is a word and an argument:
    // "request <file>" asks the manager for the file while this one is
    // parsed, "advance <ms>" moves the fake clock, "throw <text>" throws a
    // Base::CException, "report <text>" reports the text as damaged data
    // (Engine::ReportDataError); anything else is data.
    class CTestLoader : public Engine::CResourceLoader
    {
        BASE_DECLARE_TYPE(CTestLoader, Engine::CResourceLoader)
    public:
        explicit CTestLoader(Engine::CResourceManager* _pManager) : m_pManager(_pManager) {}

        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override
        {
            _handle = m_pManager->GetOrCreateResource<CTestResource>(_strName);
        }

        void Load(const Engine::CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override
        {
            auto hResource = Engine::CTypedResourceHandle<CTestResource>::CastUnchecked(_handle);
            CTestResource& resource = *hResource;
            ++resource.m_uLoadCount;
            resource.m_uSize = _uSize;
            resource.m_strData = _reader.Read(_uSize);
            resource.m_strHeaderType = GetCurrentHeader() ? GetCurrentHeader()->GetTypeString() : "";
            ResourceEvents().push_back("load " + resource.GetName());

            std::istringstream lines(resource.m_strData);
            std::string strWord;
            std::string strArgument;
            while (lines >> strWord >> strArgument)
            {
                if (strWord == "request")
                    resource.m_vecRequested.push_back(m_pManager->LoadResource(Base::CFileName(strArgument)));
                else if (strWord == "advance")
                    FakeMilliseconds() += std::stoull(strArgument);
                else if (strWord == "stall")
                    std::this_thread::sleep_for(std::chrono::milliseconds(std::stoull(strArgument)));
                else if (strWord == "throw")
                    throw Base::CException("0", strArgument);
                else if (strWord == "report")
                    Engine::ReportDataError(resource, strArgument);
            }
        }

    protected:
        Engine::CResourceManager* m_pManager;
    };

    // A resource that reads its file as it goes.
    class CStreamingResource : public Engine::IResource
    {
        BASE_DECLARE_TYPE(CStreamingResource, Engine::IResource)
    public:
        static CStreamingResource* Create() { return new CStreamingResource(); }
        std::unique_ptr<Base::CStreamReader> m_pReader;
    };

    // A loader that streams: it keeps a reader on the shared file.
    class CStreamingLoader : public CTestLoader
    {
        BASE_DECLARE_TYPE(CStreamingLoader, CTestLoader)
    public:
        using CTestLoader::CTestLoader;

        void LoadFromStream(Engine::CResourceHandle& _handle, Base::CStream& _stream) override
        {
            auto hResource = Engine::CTypedResourceHandle<CStreamingResource>::CastUnchecked(_handle);
            hResource->m_pReader = std::make_unique<Base::CStreamReader>(&_stream);
        }
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override
        {
            _handle = m_pManager->GetOrCreateResource<CStreamingResource>(_strName);
        }
    };

    // Reads a master file whose data lists "<full file name> <data CRC>"
    // pairs, one a line.
    class CTestMasterFileLoader : public Engine::CResourceLoader
    {
        BASE_DECLARE_TYPE(CTestMasterFileLoader, Engine::CResourceLoader)
    public:
        explicit CTestMasterFileLoader(Engine::CResourceManager* _pManager) : m_pManager(_pManager) {}

        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override
        {
            _handle = m_pManager->GetOrCreateResource<Engine::CMasterFileData>(_strName);
        }

        void Load(const Engine::CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override
        {
            auto hMasterFile = Engine::CTypedResourceHandle<Engine::CMasterFileData>::CastUnchecked(_handle);
            std::istringstream lines(_reader.Read(_uSize));
            std::string strName;
            std::uint32_t uCRC = 0;
            while (lines >> strName >> uCRC)
                hMasterFile->Set(Base::CFileName(strName), Base::CCRC32(uCRC));
        }

    private:
        Engine::CResourceManager* m_pManager;
    };

    // Writes a CTestResource's data as it is.
    class CTestSaver : public Engine::CResourceSaver
    {
        BASE_DECLARE_TYPE(CTestSaver, Engine::CResourceSaver)
    public:
        bool Save(const Engine::CResourceHandle& _handle, Base::CStreamWriter& _writer) override
        {
            auto hResource = Engine::CTypedResourceHandle<CTestResource>::CastUnchecked(_handle);
            _writer.Write(Base::CString(hResource->m_strData));
            return true;
        }
    };

    // Logs "ready <name>" each time its resource is declared ready.
    class CReadyRecorder : public Engine::IResource::ReadySubscriber
    {
    public:
        explicit CReadyRecorder(const Engine::CResourceHandle& _handle) : m_Handle(_handle)
        {
            m_Handle.GetResource()->SubscribeReady(this);
        }
        ~CReadyRecorder() override
        {
            if (m_Handle.IsValidHandle())
                m_Handle.GetResource()->UnsubscribeReady(this);
        }
        CReadyRecorder(const CReadyRecorder&) = delete;
        CReadyRecorder& operator=(const CReadyRecorder&) = delete;

        void Invoke() override { ResourceEvents().push_back("ready " + m_Handle.GetResource()->GetName()); }

    private:
        Engine::CResourceHandle m_Handle;
    };

    // The bytes of a file with a header of the form the letter gives, and
    // the data after it; the header's length and CRC describe the data.
    inline std::string MakeHeaderFile(char _cLetter, const std::string& _strTag, const std::string& _strName,
                                      std::uint16_t _uDataVersion, const std::string& _strData)
    {
        Engine::CResourceFileHeader header(false);
        header.SetBinary(_cLetter == 'B');
        header.SetTag(_strTag);
        header.SetName(_strName);
        header.SetDataVersion(_uDataVersion);
        header.SetDataLength(static_cast<std::uint32_t>(_strData.size()));
        header.SetDataCRC(Base::CCRC32(_strData.data(), static_cast<std::uint32_t>(_strData.size())));
        Base::CBuffer buffer;
        {
            Base::CStreamWriter writer(&buffer);
            header.Write(writer);
            writer.Flush();
        }
        return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize()) + _strData;
    }

    inline Base::CCRC32 CRCOf(const std::string& _strData)
    {
        return Base::CCRC32(_strData.data(), static_cast<std::uint32_t>(_strData.size()));
    }

    // Writes a master file at that path listing the files, given as (name
    // as the game writes it, bytes), with their checksums, so a checked
    // start accepts a test's data folder.
    inline void WriteMasterFile(const std::string& _strPath,
                                const std::vector<std::pair<std::string, std::string>>& _files)
    {
        Engine::CResourceManager manager;
        EXPECT_TRUE(manager.Init());
        {
            Engine::CTypedResourceHandle<Engine::CMasterFileData> hMasterFile =
                manager.GetOrCreateResource<Engine::CMasterFileData>("MasterFile");
            for (const auto& [strName, strData] : _files)
            {
                const Base::CFileName name(strName.c_str());
                hMasterFile->Add(name, CRCOf(strData));
                hMasterFile->GetFileNames().push_back(name);
            }
            manager.Save(hMasterFile, Base::CFileName(_strPath.c_str()));
        }
        manager.Release();
    }
}
