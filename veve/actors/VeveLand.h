#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameObject.h"
#include "veve/actors/InteractiveStuff.h"
#include "veve/actors/PatchPicture.h"
#include "veve/actors/SeedData.h"
#include "veve/actors/VeveLandData.h"

namespace Orx
{
    class CProduct;
    class CSeed;

    // A farm plot. It holds at most one crop, which the world owns as a
    // child of the plot, and the water the crop drinks. Marvin's tool and
    // the crop's growth decide what he does there; his action then calls
    // one operation of the plot.
    class CVeveLand : public Game::CGameObject, public IInteractiveStuff
    {
        BASE_DECLARE_TYPE(CVeveLand, Game::CGameObject, IInteractiveStuff)
    public:
        // Full of water, without crop. The data of another class is
        // reported ("Invalid handle explicit cast") and the plot has no data.
        explicit CVeveLand(const Game::CGameObjectInstanceInfo& _info);
        // The crop stays: it is the world's.
        ~CVeveLand() override;

        void SetAsTarget(CMarvin& _marvin) override;
        // Counts a useful action, then lets Marvin's tool and the crop
        // choose his state; the Idle answers reset the count.
        void Interact(CMarvin& _marvin) override;
        // The world position plus the centre of the patch; the position
        // alone without one.
        Maths::C2DVector<float>& GetInteractionPoint(Maths::C2DVector<float>& _vPoint,
                                                     const Maths::C2DVector<float>& _vClicked) const override;

        // Queues the crop for destruction; without one, lowers an obstacle
        // level above 0 by one.
        void Dig();
        // Refills to the data's "WaterAmount".
        void Water();
        // Cures the crop, if any.
        void Spray();
        // Plants a crop of the seed data at the centre of the plot, as its
        // child in the world. A handle that is not seed data is reported and
        // nothing is planted; a plot with a crop or outside a world plants
        // nothing.
        void PlantSeed(const Engine::CResourceHandle& _hSeed);
        // The crop's harvest; null without crop. The product is the caller's.
        CProduct* Harvest();
        float GetWater() const { return m_fWater; }
        // Lowers the water by the amount, not below 0; whether water is left.
        bool ConsumeWater(float _fAmount);
        // Queues the crop for destruction and forgets it.
        void RemoveSeed();
        // Infests a crop that is not infested; nothing without crop.
        void Infest();

        CSeed* GetSeed() const { return m_pSeed; }
        std::uint32_t GetObstacleLevel() const;
        const Engine::CTypedResourceHandle<CVeveLandData>& GetLandData() const { return m_hData; }

        // The patch's bounds; the zero rectangle without one.
        Maths::CRect<float> GetLocalBounds() const override { return m_Picture.GetBounds(); }
        // Inside "InteractiveArea" moved by the world position and the
        // patch's centre, edges included.
        bool Contains(const Maths::C2DVector<float>& _vPoint) const override;
        Game::CGameObjectInstanceInfo* CloneInstanceInfo() const override;
        // A plot's instance is copied whole; of another one only the data,
        // the name and the type name are kept.
        Game::CGameObjectInstanceInfo* CreateInstanceInfo(const Game::CGameObjectInstanceInfo& _info) const override;
        // The patch, the overlay of the obstacle level (when the data has
        // one for it), then the base.
        void RenderContent(Engine::CRenderTarget*& _pTarget) override;

    private:
        // Whether Marvin carries a tool of that name; an empty name matches
        // no tool.
        static bool Holds(const CMarvin& _marvin, const Base::CString& _strToolName);

        Engine::CTypedResourceHandle<CVeveLandData> m_hData;
        CPatchPicture m_Picture;
        float m_fWater = 0.0f;
        CSeed* m_pSeed = nullptr;
    };
}
