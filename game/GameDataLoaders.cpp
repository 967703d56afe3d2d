/*
 * Reads and writes the text-format (Ahs) data files of game objects, actors, world containers,
 * zones and progression steps. Load parses the stream into a node tree and hands its root to
 * LoadExtra. Each LoadExtra fetches its typed data resource and fills fields from named entries,
 * turning file-name values into handles through LoadReferenced and AssignChecked, which report bad
 * entries against the data file and leave the field empty. Saving runs the other way: Save gives
 * SaveExtra an empty tree to fill and then writes it. Texts added by the data are registered with
 * the application's localizer when it has a table, and saving reads them back through the indices
 * kept.
 */
#include "game/GameDataLoaders.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "base/FileName.h"
#include "base/StreamReader.h"
#include "base/StreamWriter.h"
#include "engine/application/Application.h"
#include "engine/application/LocalizedTexts.h"
#include "engine/application/Localizer.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"
#include "game/GameObjectData.h"
#include "game/GameZone.h"
#include "game/ProgressionStepData.h"
#include "game/WorldContainerData.h"

#include <vector>

namespace Game
{
    namespace
    {

        // The localizer's text table, or null when there is none.
        Engine::CLocalizedTexts* GetLocalizerTexts()
        {
            Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
            Engine::CLocalizer* pLocalizer = pApplication ? pApplication->GetLocalizer() : nullptr;
            if (!pLocalizer || !pLocalizer->GetTexts().IsValidHandle())
                return nullptr;
            // The handle only gives a const table, but loaders add texts and resources to it
            // through this pointer.
            return const_cast<Engine::CLocalizedTexts*>(pLocalizer->GetTexts().Get());
        }

        // The entry's name as the reports quote it.
        Base::CString EntryName(const Engine::CAhsNode& _node)
        {
            return Base::ReportedName(_node.GetName(), Base::ReportedNameStart, "'");
        }

        // Requests the file the node names. A value that is not a file name,
        // or names a type without loader, is reported with the data file's
        // name and gives an invalid handle.
        Engine::CResourceHandle LoadReferenced(const Engine::IResource& _data, const Engine::CAhsNode& _node)
        {
            const Base::CString& strValue = _node.GetValue();
            // An empty value is not an error: it leaves the field without a file and reports
            // nothing.
            if (strValue.IsEmpty())
                return Engine::CResourceHandle();
            if (!Base::CFileName::IsValidText(strValue))
            {
                Engine::ReportDataError(_data, "value of " + EntryName(_node) +
                                                   " is not a valid file name: " + Base::ReportedPath(strValue));
                return Engine::CResourceHandle();
            }
            Engine::CResourceManager& manager = Engine::GetLoaderResourceManager();
            const Base::CFileName fileName(strValue);
            // A file type with no loader is reported here with the entry's name, and no load is
            // requested.
            if (!manager.HasLoader(fileName))
            {
                Engine::ReportDataError(_data, "value of " + EntryName(_node) +
                                                   " names a file of no known type: " + Base::ReportedPath(strValue));
                return Engine::CResourceHandle();
            }
            return manager.LoadResource(fileName);
        }

        // Stores the handle when its resource is a T; another class is
        // reported and leaves the field empty.
        template <class T>
        void AssignChecked(Engine::CTypedResourceHandle<T>& _field, const Engine::CResourceHandle& _handle,
                           const Engine::IResource& _data, const Engine::CAhsNode& _node)
        {
            // An invalid handle skips the class check and is assigned as it is.
            if (_handle.IsValidHandle() && !_handle.GetResource()->IsTypeOf(Base::CTypeInfo<T>::GetID()))
            {
                static const Base::CEntryCheck s_OtherClass{"!_handle.IsValidHandle() || _handle->IsTypeOf(T)",
                                                            "Invalid handle implicit cast"};
                Base::VerifyEntry(false, s_OtherClass, "Invalid handle implicit cast");
                Engine::ReportDataError(_data, EntryName(_node) + " names a file of another class: " +
                                                   Base::ReportedPath(_node.GetValue()));
                // Released rather than left alone, so a field that already held a resource does
                // not keep it after a rejected entry.
                _field.Release();
                return;
            }
            _field = _handle;
        }

        // Appends the entries of each index to _entries, in index order; with no table nothing is
        // added.
        void AddTextEntries(const std::vector<std::uint32_t>& _indices, const Engine::CLocalizedTexts* _pTexts,
                            std::vector<Engine::CLocalizedTextInfo>& _entries)
        {
            if (!_pTexts)
                return;
            for (std::uint32_t uIndex : _indices)
                _pTexts->GetTextEntries(uIndex, _entries);
        }
    }

    // Parses _uSize bytes of the stream before LoadExtra reads the tree; the LoadExtra overrides
    // check the root for null before use.
    void CAhsGameObjectLoader::Load(const Engine::CResourceHandle& _handle, Base::CStreamReader& _reader,
                                    std::uint32_t _uSize)
    {
        Engine::CAhsParser parser;
        parser.Parse(_reader, _uSize);
        LoadExtra(_handle, parser.GetRoot());
    }

    void CAhsGameObjectLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CGameObjectData>(_strName);
    }

    // Reads nothing; each derived LoadExtra except the progression step's calls it first.
    void CAhsGameObjectLoader::LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot)
    {
        (void)_handle;
        (void)_pRoot;
    }

    void CAhsGameActorLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CGameActorData>(_strName);
    }

    void CAhsGameActorLoader::LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot)
    {
        // Built once per run; entries are matched by the key's CRC, not by comparing text.
        static const Engine::CAhsKey s_Skin("Skin");
        static const Engine::CAhsKey s_Animations("Animations");
        static const Engine::CAhsKey s_SFX("SFX");
        static const Engine::CAhsKey s_FileName("FileName");
        static const Engine::CAhsKey s_Loop("Loop");
        static const Engine::CAhsKey s_CollisionData("CollisionData");
        static const Engine::CAhsKey s_AdditionnalTexts("AdditionnalTexts");
        static const Engine::CAhsKey s_AdditionalResource("AdditionalResource");

        CAhsGameObjectLoader::LoadExtra(_handle, _pRoot);
        CGameActorData* pData = Engine::GetDataResource<CGameActorData>(_handle);
        // Null data or a null root leaves the resource as it was created.
        if (!pData || !_pRoot)
            return;

        // Skin is searched only among the root's direct children, while most entries below are
        // found at any depth.
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_Skin.GetCRC()))
            AssignChecked(pData->m_hSkin, LoadReferenced(*pData, *pNode), *pData, *pNode);

        if (const Engine::CAhsNode* pNode = _pRoot->FindDescendant(s_Animations.GetCRC()))
        {
            for (const Engine::CAhsNode* pChild = pNode->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            {
                Engine::CTypedResourceHandle<Engine::CAnimation> hAnimation;
                AssignChecked(hAnimation, LoadReferenced(*pData, *pChild), *pData, *pChild);
                // Stored even when the handle is empty, so an animation whose file is missing or
                // rejected still exists under its name.
                pData->SetAnimation(pChild->GetName(), hAnimation);
            }
        }

        if (const Engine::CAhsNode* pNode = _pRoot->FindDescendant(s_SFX.GetCRC()))
        {
            for (const Engine::CAhsNode* pChild = pNode->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            {
                // The sound's name is the child's value, not its node name; a child without a
                // FileName entry is skipped entirely.
                const Engine::CAhsNode* pFile = pChild->FindDescendant(s_FileName.GetCRC());
                if (!pFile)
                    continue;
                const Engine::CAhsNode* pLoop = pChild->FindDescendant(s_Loop.GetCRC());
                Engine::CTypedResourceHandle<Engine::CSound> hSound;
                AssignChecked(hSound, LoadReferenced(*pData, *pFile), *pData, *pFile);
                // A missing Loop entry means the sound does not loop.
                pData->SetSound(pChild->GetValue(), hSound, pLoop && Base::ConvertToBool(pLoop->GetValue()));
            }
        }

        if (const Engine::CAhsNode* pNode = _pRoot->FindDescendant(s_CollisionData.GetCRC()))
            AssignChecked(pData->m_hCollisionData, LoadReferenced(*pData, *pNode), *pData, *pNode);

        if (const Engine::CAhsNode* pNode = _pRoot->FindDescendant(s_AdditionnalTexts.GetCRC()))
        {
            std::vector<Engine::CLocalizedTextInfo> texts;
            // Null for the resource list, so only texts are gathered for an actor.
            Engine::CAhsLocalizedTextLoader::ParseLanguages(pNode, texts, nullptr);
            // With a table, each text is added now and its index kept for saving; without one the
            // texts wait in m_PendingTexts.
            if (Engine::CLocalizedTexts* pTexts = GetLocalizerTexts())
            {
                for (const Engine::CLocalizedTextInfo& text : texts)
                    pData->m_AddedTextIndices.push_back(pTexts->AddText(text));
            }
            else
            {
                pData->m_PendingTexts.insert(pData->m_PendingTexts.end(), texts.begin(), texts.end());
            }
        }

        if (const Engine::CAhsNode* pNode = _pRoot->FindDescendant(s_AdditionalResource.GetCRC()))
        {
            Engine::CResourceManager& manager = Engine::GetLoaderResourceManager();
            // The pack is named after the data, so data named "Hero" owns the pack
            // "HeroExtraData".
            const Base::CString strPackName = pData->GetName() + "ExtraData";
            const Engine::CResourceHandle hExisting = manager.GetResource(strPackName);
            if (hExisting.IsValidHandle() && !hExisting.GetResource()->IsTypeOf(Base::CTypeInfo<Engine::CResourcePack>::GetID()))
            {
                Engine::ReportDataError(*pData, "the resource '" + strPackName + "' is not a resource pack");
                // Only the extra resources are dropped here; every other entry has already been
                // read.
                return;
            }
            pData->m_hExtraData = manager.GetOrCreateResource<Engine::CResourcePack>(strPackName);
            for (const Engine::CAhsNode* pChild = pNode->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            {
                const Engine::CResourceHandle hResource = LoadReferenced(*pData, *pChild);
                // Entries that fail to load were reported by LoadReferenced and are left out of
                // the pack.
                if (hResource.IsValidHandle())
                    pData->m_hExtraData->AddHandle(hResource);
            }
        }
    }

    void CAhsWorldContainerLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CWorldContainerData>(_strName);
    }

    void CAhsWorldContainerLoader::LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot)
    {
        static const Engine::CAhsKey s_World("World");

        CAhsGameObjectLoader::LoadExtra(_handle, _pRoot);
        CWorldContainerData* pData = Engine::GetDataResource<CWorldContainerData>(_handle);
        if (!pData || !_pRoot)
            return;
        // World is looked for only among the root's direct children.
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_World.GetCRC()))
            AssignChecked(pData->m_hWorld, LoadReferenced(*pData, *pNode), *pData, *pNode);
    }

    void CAhsGameZoneLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CGameZoneData>(_strName);
    }

    void CAhsGameZoneLoader::LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot)
    {
        static const Engine::CAhsKey s_Size("Size");

        CAhsGameObjectLoader::LoadExtra(_handle, _pRoot);
        CGameZoneData* pData = Engine::GetDataResource<CGameZoneData>(_handle);
        if (!pData || !_pRoot)
            return;
        // Size is read only from a direct child of the root.
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_Size.GetCRC()))
            pData->m_Size = pNode->GetValueAsSize();
    }

    void CAhsProgressionStepLoader::Load(const Engine::CResourceHandle& _handle, Base::CStreamReader& _reader,
                                         std::uint32_t _uSize)
    {
        Engine::CAhsParser parser;
        parser.Parse(_reader, _uSize);
        LoadExtra(_handle, parser.GetRoot());
    }

    void CAhsProgressionStepLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CProgressionStepData>(_strName);
    }

    void CAhsProgressionStepLoader::LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot)
    {
        static const Engine::CAhsKey s_NameIdentifier("NameIdentifier");
        static const Engine::CAhsKey s_DescriptionIdentifier("DescriptionIdentifier");
        static const Engine::CAhsKey s_StepFileName("StepFileName");
        static const Engine::CAhsKey s_Preview("Preview");
        static const Engine::CAhsKey s_AdditionnalTexts("AdditionnalTexts");

        // Unlike the other loaders, the game object's LoadExtra is not called here.
        CProgressionStepData* pData = Engine::GetDataResource<CProgressionStepData>(_handle);
        if (!pData || !_pRoot)
            return;
        if (const Engine::CAhsNode* pNode = _pRoot->FindDescendant(s_NameIdentifier.GetCRC()))
            pData->m_strNameIdentifier = pNode->GetValue();
        if (const Engine::CAhsNode* pNode = _pRoot->FindDescendant(s_DescriptionIdentifier.GetCRC()))
            pData->m_strDescriptionIdentifier = pNode->GetValue();
        if (const Engine::CAhsNode* pNode = _pRoot->FindDescendant(s_StepFileName.GetCRC()))
        {
            // An empty value is accepted and clears the step file; an invalid one is reported and
            // leaves the field unchanged.
            if (pNode->GetValue().IsEmpty() || Base::CFileName::IsValidText(pNode->GetValue()))
                pData->m_StepFileName = Base::CFileName(pNode->GetValue());
            else
                Engine::ReportDataError(*pData, "value of 'StepFileName' is not a valid file name: " +
                                                    Base::ReportedPath(pNode->GetValue()));
        }
        if (const Engine::CAhsNode* pNode = _pRoot->FindDescendant(s_Preview.GetCRC()))
            AssignChecked(pData->m_hPreview, LoadReferenced(*pData, *pNode), *pData, *pNode);
        if (const Engine::CAhsNode* pNode = _pRoot->FindDescendant(s_AdditionnalTexts.GetCRC()))
        {
            Engine::CLocalizedTexts* pTexts = GetLocalizerTexts();
            // With no localizer table the block is not parsed and its texts are not kept; this is
            // the last entry read, so no other field is skipped.
            if (!pTexts)
                return;
            std::vector<Engine::CLocalizedTextInfo> texts;
            std::vector<Engine::CLocalizedResourceInfo> resources;
            // Resources are gathered here as well as texts, and each gets its own index list.
            Engine::CAhsLocalizedTextLoader::ParseLanguages(pNode, texts, &resources);
            for (const Engine::CLocalizedTextInfo& text : texts)
                pData->m_AddedTextIndices.push_back(pTexts->AddText(text));
            for (const Engine::CLocalizedResourceInfo& resource : resources)
                pData->m_AddedResourceIndices.push_back(pTexts->AddResource(resource));
        }
    }

    // Returns whatever the tree's Write reports; SaveExtra only builds the tree.
    bool CAhsGameObjectSaver::Save(const Engine::CResourceHandle& _handle, Base::CStreamWriter& _writer)
    {
        Engine::CAhsParser parser;
        SaveExtra(_handle, parser.GetRoot());
        return parser.Write(_writer);
    }

    // Writes nothing; derived savers call it first.
    void CAhsGameObjectSaver::SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot)
    {
        (void)_handle;
        (void)_pRoot;
    }

    // A handle of another class is reported and nothing is written.
    void CAhsGameActorSaver::SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot)
    {
        CAhsGameObjectSaver::SaveExtra(_handle, _pRoot);
        if (!_handle.IsValidHandle() ||
            !Base::Verify(_handle.GetResource()->IsTypeOf(Base::CTypeInfo<CGameActorData>::GetID()),
                          "(*m_oIter)->IsTypeOf(Base::CTypeInfo<NewType>::GetID())", "Invalid handle explicit cast"))
            return;
        // The cast is valid only because of the class check just above.
        const CGameActorData& data = *static_cast<const CGameActorData*>(_handle.GetResource());

        if (data.m_hSkin.IsValidHandle())
            _pRoot->AddChild("Skin")->SetValue(data.m_hSkin->GetFileName());
        if (!data.GetAnimations().empty())
        {
            Engine::CAhsNode* pAnimations = _pRoot->AddChild("Animations");
            for (const auto& entry : data.GetAnimations())
            {
                // Animations without a file are left out, so a name loaded with a rejected file
                // does not survive a save.
                if (entry.second.IsValidHandle())
                    pAnimations->AddChild(entry.first)->SetValue(entry.second.CResourceHandle::GetResource()->GetFileName());
            }
        }
        if (!data.GetSounds().empty())
        {
            Engine::CAhsNode* pSounds = _pRoot->AddChild("SFX");
            for (const auto& entry : data.GetSounds())
            {
                // Every sound goes under a "Sound" node whose value is its name, the layout the
                // loader reads back from each SFX child.
                Engine::CAhsNode* pSound = pSounds->AddChild("Sound");
                pSound->SetValue(entry.first);
                Engine::CAhsNode* pFile = pSound->AddChild("FileName");
                // FileName is always written, empty when there is no sound; on load an empty value
                // gives an empty handle with no report.
                if (entry.second.m_hSound.IsValidHandle())
                    pFile->SetValue(entry.second.m_hSound.CResourceHandle::GetResource()->GetFileName());
                // Loop is written for every sound, even when false.
                pSound->AddChild("Loop")->SetValue(entry.second.m_bLoop);
            }
        }
        if (data.m_hCollisionData.IsValidHandle())
            _pRoot->AddChild("CollisionData")->SetValue(data.m_hCollisionData->GetFileName());

        // Only texts registered through m_AddedTextIndices are written; the block is always added
        // and stays empty when there is no localizer table.
        std::vector<Engine::CLocalizedTextInfo> texts;
        AddTextEntries(data.m_AddedTextIndices, GetLocalizerTexts(), texts);
        Engine::WriteLocalizedTextBlock(_pRoot->AddChild("AdditionnalTexts"), texts, {});

        // The extra resources are written as a pack under AdditionalResource, the entry the loader
        // reads them from.
        if (data.m_hExtraData.IsValidHandle())
            Engine::SaveResourcePack(data.m_hExtraData, _pRoot->AddChild("AdditionalResource"));
    }

    void CAhsWorldContainerSaver::SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot)
    {
        CAhsGameObjectSaver::SaveExtra(_handle, _pRoot);
        if (!_handle.IsValidHandle() ||
            !Base::Verify(_handle.GetResource()->IsTypeOf(Base::CTypeInfo<CWorldContainerData>::GetID()),
                          "(*m_oIter)->IsTypeOf(Base::CTypeInfo<NewType>::GetID())", "Invalid handle explicit cast"))
            return;
        const CWorldContainerData& data = *static_cast<const CWorldContainerData*>(_handle.GetResource());
        if (data.m_hWorld.IsValidHandle())
            _pRoot->AddChild("World")->SetValue(data.m_hWorld->GetFileName());
    }

    void CAhsGameZoneSaver::SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot)
    {
        CAhsGameObjectSaver::SaveExtra(_handle, _pRoot);
        const Engine::CTypedResourceHandle<CGameZoneData> hData = CastGameData<CGameZoneData>(_handle);
        // Nothing is written unless the cast gives zone data.
        if (hData.Get())
            _pRoot->AddChild("Size")->SetValue(hData->m_Size);
    }

    // A null node writes nothing; otherwise every entry is written, Preview with no value when
    // there is no preview handle.
    void SaveProgressionStepData(const CProgressionStepData& _data, Engine::CAhsNode* _pNode)
    {
        if (!_pNode)
            return;
        _pNode->AddChild("NameIdentifier")->SetValue(_data.m_strNameIdentifier);
        _pNode->AddChild("DescriptionIdentifier")->SetValue(_data.m_strDescriptionIdentifier);
        // An empty step file is written as it is; the loader accepts an empty value and clears the
        // field.
        _pNode->AddChild("StepFileName")->SetValue(_data.m_StepFileName.GetFullFileName());
        Engine::CAhsNode* pPreview = _pNode->AddChild("Preview");
        if (_data.m_hPreview.IsValidHandle())
            pPreview->SetValue(_data.m_hPreview->GetFileName());

        const Engine::CLocalizedTexts* pTexts = GetLocalizerTexts();
        std::vector<Engine::CLocalizedTextInfo> texts;
        std::vector<Engine::CLocalizedResourceInfo> resources;
        AddTextEntries(_data.m_AddedTextIndices, pTexts, texts);
        // Resource entries are read only when the table exists; texts were already gathered under
        // the same condition.
        if (pTexts)
        {
            for (std::uint32_t uIndex : _data.m_AddedResourceIndices)
                pTexts->GetResourceEntries(uIndex, resources);
        }
        // Texts and resources go into one AdditionnalTexts block, the one the progression step
        // loader parses both from.
        Engine::WriteLocalizedTextBlock(_pNode->AddChild("AdditionnalTexts"), texts, resources);
    }
}
