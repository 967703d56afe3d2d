#pragma once

#include "base/EventSubscriber.h"
#include "base/TypeInfo.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameObject.h"
#include "game/WorldContainerData.h"
#include "maths/Rect.h"

namespace Game
{
    class CWorld;

    // A placed object that brings a whole world file into the world it is
    // placed in. When its data is ready it builds a nested world from the
    // file its data names; once that world is complete and the container
    // is attached to a world, every nested object moves into the outer
    // world under the container's node (positions relative to the
    // container) and the nested world is deleted. That happens at most once.
    class CWorldContainer : public CGameObject
    {
        BASE_DECLARE_TYPE(CWorldContainer, CGameObject)
    public:
        // Data of another class than CWorldContainerData is reported
        // ("Invalid handle explicit cast"); such a container stays empty.
        explicit CWorldContainer(const CGameObjectInstanceInfo& _info);
        // Stops waiting for the world data and deletes the nested world
        // with its objects when it was not merged.
        ~CWorldContainer() override;

        // The union of the nested objects' bounds, relative to the
        // container; zero without objects.
        Maths::CRect<float> GetLocalBounds() const override { return m_Bounds; }
        void OnAttached() override;
        void OnDataLoaded() override;
        void RenderContent(Engine::CRenderTarget*& _pTarget) override { (void)_pTarget; }

        // Loads the nested world from the world data. A world file that is
        // already being nested above this container (a file that holds
        // itself, directly or through others) is reported with its name
        // and leaves the nested world empty. Derived classes that need the
        // nested objects before they move call this first, then look them up
        // through GetWorld.
        virtual void OnWorldDataLoaded();

        // The nested world; null before the data was ready and after the merge.
        CWorld* GetWorld() const { return m_pWorld; }
        const Engine::CTypedResourceHandle<CWorldContainerData>& GetContainerData() const { return m_hContainerData; }

    private:
        // The world data's ready event: the load, then the rest of the nesting.
        void OnWorldDataReady();
        // Bounds, then the merge when attached.
        void FinishNesting();
        void ComputeBounds();
        // Moves the nested objects into the world of the container's node;
        // nothing without one.
        void Merge();

        Base::CEventMemberSubscriber<CWorldContainer, void()> m_WorldDataSubscriber;
        CWorld* m_pWorld = nullptr;
        Engine::CTypedResourceHandle<CWorldContainerData> m_hContainerData;
        Maths::CRect<float> m_Bounds{0.0f, 0.0f, 0.0f, 0.0f};
        // The world data whose ready event the container waits for.
        CWorldData* m_pAwaitedWorldData = nullptr;
        bool m_bNested = false;
    };
}
