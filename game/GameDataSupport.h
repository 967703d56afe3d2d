#pragma once

#include "base/Assert.h"
#include "base/FileName.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameObjectData.h"

namespace Engine
{
    class CAhsNode;
}

namespace Game
{
    // What the game's data loaders share for the files their data names.

    // Fails the load of the data's file: throws Base::CException with the
    // expression and "<data name>: <text>". The caller has put nothing of
    // the file into the data yet.
    [[noreturn]] void FailDataLoad(const Engine::IResource& _data, const char* _szExpression,
                                   const Base::CString& _strText);

    // The node's value as a file name: the empty name for an empty value; a
    // value that is not a valid file name fails the load, naming the entry.
    Base::CFileName ReadFileNameValue(const Engine::IResource& _data, const Engine::CAhsNode& _node);

    // Requests the file the node's value names through the application's
    // resource manager. An empty value gives an invalid handle; a value that
    // is not a valid file name fails the load; a file of a type without
    // loader is reported with the data's name and gives an invalid handle.
    Engine::CResourceHandle RequestDataFile(const Engine::IResource& _data, const Engine::CAhsNode& _node);
    // The same request for a file name already read.
    Engine::CResourceHandle RequestDataFile(const Engine::IResource& _data, const Base::CString& _strEntry,
                                            const Base::CFileName& _fileName);

    // Whether the handle is invalid or holds a T; a valid handle of another
    // class is reported ("Invalid handle implicit cast") and, with the
    // data's name, which entry named it.
    bool CheckDataFileClass(const Engine::CResourceHandle& _handle, Base::CTypeID _type,
                            const Engine::IResource& _data, const Base::CString& _strEntry);

    // Stores the handle in the field when CheckDataFileClass accepts it;
    // otherwise the field is emptied.
    template <class T>
    void AssignDataFile(Engine::CTypedResourceHandle<T>& _field, const Engine::CResourceHandle& _handle,
                        const Engine::IResource& _data, const Base::CString& _strEntry)
    {
        if (CheckDataFileClass(_handle, Base::CTypeInfo<typename Engine::CHandledResource<T>::Type>::GetID(), _data,
                               _strEntry))
            _field = _handle;
        else
            _field.Release();
    }

    // The handle as data of class T for a saver or an object: a valid
    // handle of another class is reported ("Invalid handle explicit cast")
    // and gives null, as does an invalid one.
    template <class T>
    T* GetGameData(const Engine::CResourceHandle& _handle)
    {
        return CastGameData<T>(_handle).Get();
    }
}
