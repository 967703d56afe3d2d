#pragma once

#include "base/EventSubscriber.h"
#include "base/Property.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/render/Renderable.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameObjectData.h"
#include "game/GameObjectInstanceInfo.h"
#include "maths/Rect.h"
#include "maths/Vector2D.h"

#include <cstdint>
#include <vector>

namespace Game
{
    class CWorldNode;

    // The base of everything that lives in a world. It keeps its own copy of
    // its placed instance, waits for its data resource, counts down its
    // life time, draws itself when visible and ready, and answers hit tests
    // against its bounds. The world owns it and places it with a node.
    class CGameObject : public Engine::IRenderable
    {
        BASE_DECLARE_TYPE(CGameObject, Engine::IRenderable)
    public:
        static constexpr float s_fLifeTimeUnlimited = -1.0f;
        static constexpr float s_fLifeTimeKilled = -10.0f;

        explicit CGameObject(const CGameObjectInstanceInfo& _info);
        // Stops waiting for the data, deletes the properties, the node
        // (unlinked from its parent and its children first; the child nodes
        // are not deleted) and the instance info.
        ~CGameObject() override;
        CGameObject(const CGameObject&) = delete;
        CGameObject& operator=(const CGameObject&) = delete;

        // Draws RenderContent when visible and the data is ready.
        void Render(Engine::CRenderTarget*& _pTarget) override;

        // Takes its own copy of the instance; calls OnDataLoaded at once when
        // the data is ready, else when it becomes ready. Without a valid data
        // handle the data never becomes ready.
        virtual void Init(const CGameObjectInstanceInfo& _info);
        // Counts the life time down; an expiry queues the object in its world
        // and marks it -10. Returns IsAlive.
        virtual bool Update(float _fDt);
        virtual Maths::CRect<float> GetLocalBounds() const = 0;
        virtual bool Contains(const Maths::C2DVector<float>& _vPoint) const;
        virtual bool IntersectsCircle(const Maths::C2DVector<float>& _vCentre, float _fRadius) const;
        virtual bool Overlaps(const Maths::CRect<float>& _rect) const;
        // Both return a new instance info the caller owns.
        virtual CGameObjectInstanceInfo* CloneInstanceInfo() const;
        virtual CGameObjectInstanceInfo* CreateInstanceInfo(const CGameObjectInstanceInfo& _info) const;
        virtual void OnAttached() {}
        virtual void OnDataLoaded();
        virtual void RenderContent(Engine::CRenderTarget*& _pTarget) { (void)_pTarget; }

        // The property list; no class fills it. An index at or past the
        // count is reported and gives null.
        std::uint32_t GetPropertyCount() const { return static_cast<std::uint32_t>(m_Properties.size()); }
        const Base::CProperty* GetProperty(std::uint32_t _uIndex) const;
        Base::CProperty* GetProperty(std::uint32_t _uIndex);

        const Base::CString& GetName() const;
        void SetName(const Base::CString& _strName);
        // Null until Init.
        const CGameObjectInstanceInfo* GetInstanceInfo() const { return m_pInstanceInfo; }
        CGameObjectInstanceInfo* GetInstanceInfo() { return m_pInstanceInfo; }
        const Engine::CTypedResourceHandle<CGameObjectData>& GetData() const { return m_hData; }
        bool IsDataReady() const { return m_hData.IsValidHandle() && m_hData->IsReady(); }

        CWorldNode* GetNode() const { return m_pNode; }
        // Stores the node, then calls OnAttached.
        void SetNode(CWorldNode* _pNode);

        const Maths::C2DVector<float>& GetPosition() const;
        // Stores a position that differs by 1e-6 or more and re-files the
        // object in its world; an equal one changes nothing.
        void SetPosition(const Maths::C2DVector<float>& _vLocalPosition);
        void SetPosX(float _fX);
        void SetPosY(float _fY);
        Maths::C2DVector<float> GetWorldPosition() const;
        void SetWorldPosition(const Maths::C2DVector<float>& _vWorldPosition);

        bool IsVisible() const;
        void SetVisible(bool _bVisible);
        float GetLifeTime() const;
        void SetLifeTime(float _fLifeTime);
        // A life time of 0 or more, or exactly -1.
        bool IsAlive() const;
        std::uint32_t GetDepth() const;
        DisplayLayer::Type GetDisplayLayer() const;

        // In a world: queues the object for destruction and marks it -10.
        // Returns the instance info.
        CGameObjectInstanceInfo* Kill();
        // Tells the object's world that its place or bounds changed.
        void NotifyMoved();

        Maths::CRect<float> GetWorldBounds() const;
        void PushTransform(Engine::CRenderTarget* _pTarget) const;
        void PopTransform(Engine::CRenderTarget* _pTarget) const;
        // Higher layer, then higher depth, then larger world y.
        bool IsDrawnAfter(const CGameObject& _other) const;

    protected:
        // The instance info's fields before Init, so that no caller meets a
        // missing instance.
        const CGameObjectInstanceInfo& Info() const;
        CGameObjectInstanceInfo& Info();

    private:
        std::vector<Base::CProperty*> m_Properties;
        Base::CEventMemberSubscriber<CGameObject, void()> m_DataReadySubscriber;
        CGameObjectInstanceInfo* m_pInstanceInfo = nullptr;
        Engine::CTypedResourceHandle<CGameObjectData> m_hData;
        CWorldNode* m_pNode = nullptr;
        // The copy given at construction stands in until Init.
        CGameObjectInstanceInfo m_ConstructionInfo;
    };
}
