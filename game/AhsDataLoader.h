#pragma once

#include "base/StreamReader.h"
#include "base/TypeInfo.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ResourceManager.h"

#include <cstdint>

namespace Game
{
    // The base of the game's loaders of one data class T read from AHS
    // text: CreateResource gives the data of the name (created empty when
    // absent), Load parses the text and hands the root to Read. A handle of
    // another class is reported and nothing is read. Read throws
    // Base::CException (FailDataLoad) for a file it refuses, leaving the
    // data as it found it.
    template <class T>
    class CAhsDataLoader : public Engine::CResourceLoader
    {
        BASE_DECLARE_TYPE(CAhsDataLoader, Engine::CResourceLoader)
    public:
        CAhsDataLoader() = default;
        ~CAhsDataLoader() override = default;

        void Load(const Engine::CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override
        {
            T* pData = Engine::GetDataResource<T>(_handle);
            if (!pData)
                return;
            Engine::CAhsParser parser;
            parser.Parse(_reader, _uSize);
            Read(*pData, *parser.GetRoot());
        }

        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override
        {
            _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<T>(_strName);
        }

    protected:
        virtual void Read(T& _data, const Engine::CAhsNode& _root) = 0;
    };
}
